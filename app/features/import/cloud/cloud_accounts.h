#pragma once
// The cloud accounts: which drives this build offers, which are signed in and which sign-in is
// running. The controller signs in (browser sign-in, e-mail, stored session) and out (downloads
// cancelled, tokens revoked, session deleted), keeps one authorized client per signed-in drive,
// and stores renewed tokens. A stored session that could not be deleted at sign-out is listed in
// the preference "cloud_pending_sign_outs": the drive shows as signed out, and the delete is
// tried again at the next start before anything is read.
// One long-lived controller (cloudAccountsProvider); UI thread only.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/utils/task.h"
#include "features/import/cloud/cloud_drive_factory.h"
#include "features/import/cloud/oauth/authorized_client.h"
#include "features/import/cloud/oauth/oauth_flow.h"
#include "features/import/cloud/oauth/token_store.h"

namespace qlm {

class Clock;
class PreferenceStore;

/// The controller's state value, replaced whole on every change.
struct CloudAccounts {
  QMap<CloudDriveId, CloudSession> sessions;  ///< the signed-in drives
  bool loaded = false;                        ///< the stored sessions have been read
  QList<CloudDriveId> signingIn;              ///< drives whose sign-in runs

  bool isSignedIn(CloudDriveId drive) const { return sessions.contains(drive); }
  bool isSigningIn(CloudDriveId drive) const { return signingIn.contains(drive); }
  bool operator==(const CloudAccounts&) const = default;
};

class CloudAccountsController : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* pendingSignOutsKey = "cloud_pending_sign_outs";
  static constexpr qint64 revokeLimitMs = 10'000;

  struct Services {
    TokenStore& tokenStore;
    HttpClient& http;  ///< the shared patient client
    Clock& clock;
    const CloudDriveFactory& drives;
    const LoopbackOAuth& oauth;
    PreferenceStore& prefs;
  };

  /// Every service must outlive the controller. Reading the stored sessions starts on the next
  /// turn of the event loop.
  explicit CloudAccountsController(Services services, QObject* parent = nullptr);

  const CloudAccounts& state() const { return state_; }
  /// The drives this build offers (those with a client id), in offering order.
  QList<CloudDriveId> available() const { return services_.drives.offered(); }
  /// Completes once the stored sessions have been read (whether or not that worked).
  OneShot<Done> ready() const { return ready_; }
  std::unique_ptr<CloudDrive> driveOf(CloudDriveId drive) const { return services_.drives.of(drive); }

  /// True when signed in, false when cancelled (button, page, time limit). Other failures reach
  /// the caller: OAuthFailed, network failures, TokenStoreError when the session cannot be kept.
  Task<bool> signIn(CloudDriveId drive, CancelSignal cancel);
  /// Cancels the drive's downloads, revokes its tokens (at most 10 s, failures only logged) and
  /// forgets it. Throws TokenStoreError when the stored session could not be deleted; the drive
  /// is signed out all the same and the delete is retried at the next start.
  Task<> signOut(CloudDriveId drive);
  /// The drive's authorized client; throws CloudSignedOut when it has no session.
  std::shared_ptr<AuthorizedClient> api(CloudDriveId drive);

  /// What sign-out calls first to cancel the drive's downloads (the download queue sets it).
  void setCancelDownloads(std::function<void(CloudDriveId)> cancel) { cancelDownloads_ = std::move(cancel); }

 signals:
  void stateChanged();

 private:
  Task<> load();
  Task<> storeRenewed(CloudDriveId drive, CloudTokens tokens);
  Task<> forget(CloudDriveId drive);
  Task<> markPendingSignOut(CloudDriveId drive, bool pending);
  std::shared_ptr<AuthorizedClient> authorized(CloudDriveId drive, const CloudDrive& client,
                                               const CloudSession& session);
  void setSigningIn(CloudDriveId drive, bool running);
  void setState(CloudAccounts next);

  Services services_;
  CloudSessions sessions_;
  CloudAccounts state_;
  OneShot<Done> ready_;
  QMap<CloudDriveId, std::shared_ptr<AuthorizedClient>> clients_;
  std::function<void(CloudDriveId)> cancelDownloads_;
};

}  // namespace qlm
