#pragma once
// The token store: each signed-in drive's session under "cloud_<drive key>" in the desktop's
// Secret Service (the user's keyring, unlocked with the user's login), never in a file of ours.
// TokenStore is the small interface; SecureTokenStore the keyring, MemoryTokenStore
// (memory_token_store.h) a stand-in for tests. CloudSessions reads and writes the sessions on
// any of them. UI thread only.

#include <qcoro/qcorotask.h>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_drive_id.h"
#include "features/import/cloud/cloud_tokens.h"

namespace qlm {

/// A write or delete that the store refused.
class TokenStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TokenStore {
 public:
  virtual ~TokenStore() = default;
  /// The value under `key`; none when there is none or the store cannot be read (logged).
  virtual Task<std::optional<QString>> read(QString key) = 0;
  /// Throws TokenStoreError (after a console line) when the store refuses.
  virtual Task<> write(QString key, QString value) = 0;
  /// Removing a key that is not there succeeds. Throws TokenStoreError when the store refuses.
  virtual Task<> remove(QString key) = 0;
};

/// The Secret Service through libsecret, called on a worker thread of its own (one call at a
/// time, in call order) so a keyring prompt never blocks the window.
class SecureTokenStore final : public TokenStore {
 public:
  SecureTokenStore();
  ~SecureTokenStore() override;

  Task<std::optional<QString>> read(QString key) override;
  Task<> write(QString key, QString value) override;
  Task<> remove(QString key) override;

 private:
  QThreadPool worker_;
};

/// The stored sessions of the drives.
class CloudSessions {
 public:
  /// `store` must outlive this.
  explicit CloudSessions(TokenStore& store) : store_(store) {}

  static QString keyOf(CloudDriveId drive) { return QStringLiteral("cloud_") + cloudDriveKey(drive); }

  /// None when there is no entry, it cannot be read, or it is not a valid session.
  Task<std::optional<CloudSession>> session(CloudDriveId drive);
  Task<> saveSession(CloudDriveId drive, CloudSession session);
  Task<> deleteSession(CloudDriveId drive);

 private:
  TokenStore& store_;
};

inline const Provider<TokenStore> tokenStoreProvider{
    "tokenStoreProvider",
    [](ProviderContainer&) -> std::shared_ptr<TokenStore> { return std::make_shared<SecureTokenStore>(); }};

}  // namespace qlm
