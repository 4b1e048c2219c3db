/*
 * Runs the sign-in, renewal and sign-out of cloud drives as coroutines around one state value.
 * Each change copies the state, edits the copy and passes it to setState(), which signals only
 * real differences. load() fills in the stored sessions once and then completes ready_; signIn()
 * and signOut() change the state and the token store together. Clients made by authorized() call
 * back into storeRenewed() and forget(), so renewed tokens and lost sessions reach the same state.
 */
#include "features/import/cloud/cloud_accounts.h"

#include <QTimer>

#include "core/prefs/preference_store.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"

namespace qlm {

namespace {

// Shares ownership of the drive and client and takes its own copy of the tokens, because it can
// still be running after revokeWithin() has given up. The outcome goes into `done`, not out of the
// background task.
Task<> forwardRevoke(std::shared_ptr<CloudDrive> drive, std::shared_ptr<AuthorizedClient> api,
                     HttpClient& http, CloudTokens tokens, OneShot<Done> done) {
  try {
    co_await drive->revoke(*api, http, tokens);
    done.complete({});
  } catch (...) {
    done.fail(std::current_exception());
  }
}

/// The drive's revocation, given up after `limitMs` (it goes on unobserved).
Task<> revokeWithin(std::shared_ptr<CloudDrive> drive, std::shared_ptr<AuthorizedClient> api,
                    HttpClient& http, CloudTokens tokens, Clock& clock, qint64 limitMs) {
  OneShot<Done> done;
  runInBackground(forwardRevoke(std::move(drive), std::move(api), http, std::move(tokens), done), lcCloud,
                  QStringLiteral("cloud work"));
  // The timer is held in a local so that it lives for the whole wait below. With a limit of 10000
  // ms the failure reads "no answer in 10 s".
  std::unique_ptr<ClockTimer> limit = clock.startTimer(limitMs, [done, limitMs]() mutable {
    done.fail(std::runtime_error(QStringLiteral("no answer in %1 s").arg(limitMs / 1000).toStdString()));
  });
  co_await done;
}

}  // namespace

CloudAccountsController::CloudAccountsController(Services services, QObject* parent)
    : QObject(parent), services_(services), sessions_(services.tokenStore) {
  // Passing `this` as context drops the call if the controller is destroyed before the event loop
  // gets to it.
  QTimer::singleShot(0, this, [this] { runInBackground(load(), lcCloud, QStringLiteral("cloud work")); });
}

void CloudAccountsController::setState(CloudAccounts next) {
  // An unchanged value emits no signal, so callers may set the state without comparing first.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void CloudAccountsController::setSigningIn(CloudDriveId drive, bool running) {
  CloudAccounts next = state_;
  // Removing first keeps a drive from being listed twice when a sign-in is started again.
  next.signingIn.removeAll(drive);
  if (running) next.signingIn.append(drive);
  setState(std::move(next));
}

Task<> CloudAccountsController::load() {
  QMap<CloudDriveId, CloudSession> read;
  std::exception_ptr failure;
  try {
    // This copy also steers the reading loop below: a drive listed here is skipped there even if
    // its delete has just succeeded and its mark is gone.
    const QStringList pending = services_.prefs.getStringList(pendingSignOutsKey).value_or(QStringList());
    for (const QString& key : pending) {
      // A sign-out whose delete failed last time: delete first, and read nothing of that drive.
      if (const auto drive = cloudDriveFromKey(key)) {
        try {
          co_await sessions_.deleteSession(*drive);
          co_await markPendingSignOut(*drive, false);
        } catch (const TokenStoreError&) {
          // logged by the store; tried again at the next start
        }
      }
    }
    for (CloudDriveId drive : available()) {
      if (pending.contains(cloudDriveKey(drive))) continue;
      const std::optional<CloudSession> session = co_await sessions_.session(drive);
      if (session) read.insert(drive, *session);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The state is copied only now, after the awaits, so that sign-ins and other changes made while
  // the store was being read are kept.
  CloudAccounts next = state_;
  for (auto it = read.begin(); it != read.end(); ++it) {
    if (!next.sessions.contains(it.key()))
      next.sessions.insert(it.key(), it.value());  // a finished sign-in wins
  }
  next.loaded = true;
  setState(std::move(next));
  // Completed on failure too, and before the rethrow; otherwise everyone awaiting ready() would
  // hang after a store error.
  ready_.complete({});
  if (failure) std::rethrow_exception(failure);
}

// Gets tokens, builds a client with them, asks for the e-mail, stores the session and only then
// shows the drive as signed in. Errors are held until the running mark has been taken off, so that
// each outcome ends the "signing in" state.
Task<bool> CloudAccountsController::signIn(CloudDriveId drive, CancelSignal cancel) {
  const std::shared_ptr<CloudDrive> client = driveOf(drive);
  setSigningIn(drive, true);
  std::exception_ptr failure;
  bool cancelled = false;
  try {
    const OAuthSettings clientSettings = client->authSettings();
    const CloudTokens tokens = co_await services_.oauth.authorize(clientSettings, services_.http, cancel);
    clients_.remove(drive);
    const std::shared_ptr<AuthorizedClient> api = authorized(drive, *client, CloudSession{tokens, QString()});
    QString email;
    // The e-mail is only a label: if it cannot be fetched, the sign-in goes on with an empty one.
    try {
      email = co_await client->fetchEmail(*api);
    } catch (const std::exception& e) {
      qCWarning(lcCloud).noquote().nospace()
          << "cloud: no email from " << cloudDriveDisplayName(drive) << ": " << e.what();
    }
    // storeRenewed() ignores a drive that has no session yet, so tokens renewed during the e-mail
    // request must be taken from the client here.
    const CloudSession session{api->tokens(), email};  // the tokens may have been renewed meanwhile
    // Saved before the state changes, so a store failure does not leave the drive shown as newly
    // signed in.
    co_await sessions_.saveSession(drive, session);
    // Without this, a mark left by an earlier failed sign-out would make the next start delete the
    // new session.
    co_await markPendingSignOut(drive, false);
    CloudAccounts next = state_;
    next.sessions.insert(drive, session);
    setState(std::move(next));
  } catch (const OAuthCancelled&) {
    cancelled = true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure || cancelled) {
    // api() looks in this cache before it checks for a session, so a client left from an
    // unfinished sign-in would be handed out for a signed-out drive.
    if (!state_.sessions.contains(drive)) clients_.remove(drive);
  }
  setSigningIn(drive, false);
  if (failure) std::rethrow_exception(failure);
  co_return !cancelled;
}

std::shared_ptr<AuthorizedClient> CloudAccountsController::authorized(CloudDriveId drive,
                                                                      const CloudDrive& client,
                                                                      const CloudSession& session) {
  // Clients are shared and can outlive the controller, so their callbacks go through a guarded
  // pointer and do nothing once it is gone.
  const QPointer<CloudAccountsController> self(this);
  AuthorizedClient::Account account{
      client.authSettings(),
      drive == CloudDriveId::yandex ? QStringLiteral("OAuth") : QStringLiteral("Bearer"),
      client.tokenOrigins(), session.tokens};
  auto api = std::make_shared<AuthorizedClient>(
      services_.http, services_.clock, std::move(account),
      [self, drive](CloudTokens tokens) -> Task<> {
        return self ? self->storeRenewed(drive, std::move(tokens)) : []() -> Task<> { co_return; }();
      },
      [self, drive] {
        if (self) runInBackground(self->forget(drive), lcCloud, QStringLiteral("cloud work"));
      });
  clients_.insert(drive, api);
  return api;
}

Task<> CloudAccountsController::storeRenewed(CloudDriveId drive, CloudTokens tokens) {
  // A renewal that arrives after the sign-out must not bring the session back.
  if (!state_.sessions.contains(drive)) co_return;
  const CloudSession renewed = state_.sessions.value(drive).withTokens(std::move(tokens));
  CloudAccounts next = state_;
  next.sessions.insert(drive, renewed);
  // The state changes before the save, so a client built during the save already gets the renewed
  // tokens.
  setState(std::move(next));
  co_await sessions_.saveSession(drive, renewed);
}

std::shared_ptr<AuthorizedClient> CloudAccountsController::api(CloudDriveId drive) {
  // One client per drive is reused; a new one is built from the session only after the cached one
  // was removed or before any was made.
  if (const auto cached = clients_.value(drive)) return cached;
  if (!state_.sessions.contains(drive)) throw CloudSignedOut();
  return authorized(drive, *driveOf(drive), state_.sessions.value(drive));
}

Task<> CloudAccountsController::signOut(CloudDriveId drive) {
  if (!state_.sessions.contains(drive)) co_return;
  if (cancelDownloads_) cancelDownloads_(drive);
  const std::shared_ptr<CloudDrive> client = driveOf(drive);
  const std::shared_ptr<AuthorizedClient> account = api(drive);
  // Copied before the wait, since the session may leave the state while the revocation runs.
  const CloudTokens tokens = state_.sessions.value(drive).tokens;
  try {
    co_await revokeWithin(client, account, services_.http, tokens, services_.clock, revokeLimitMs);
  } catch (const std::exception& e) {
    qCWarning(lcCloud).noquote().nospace()
        << "cloud: revoking " << cloudDriveDisplayName(drive) << " failed: " << e.what();
  }
  co_await forget(drive);
}

Task<> CloudAccountsController::forget(CloudDriveId drive) {
  // Client and state go first, so the drive is signed out at once, whatever the store does next.
  clients_.remove(drive);
  if (state_.sessions.contains(drive)) {
    CloudAccounts next = state_;
    next.sessions.remove(drive);
    setState(std::move(next));
  }
  std::exception_ptr failure;
  try {
    co_await sessions_.deleteSession(drive);
  } catch (const TokenStoreError&) {
    failure = std::current_exception();
  }
  // Awaited after the handler because C++ allows no co_await inside a catch block. A failed delete
  // adds the drive's key, which load() works through at the next start; a successful one removes
  // it.
  co_await markPendingSignOut(drive, failure != nullptr);
  if (failure) std::rethrow_exception(failure);
}

Task<> CloudAccountsController::markPendingSignOut(CloudDriveId drive, bool pending) {
  QStringList keys = services_.prefs.getStringList(pendingSignOutsKey).value_or(QStringList());
  const QString key = cloudDriveKey(drive);
  // Already as wanted, so nothing is written.
  if (keys.contains(key) == pending) co_return;
  if (pending) {
    keys.append(key);
  } else {
    keys.removeAll(key);
  }
  // A failure here is only logged, so forget() reports the outcome of the token delete alone.
  try {
    co_await services_.prefs.setStringList(pendingSignOutsKey, keys);
  } catch (const std::exception& e) {
    qCWarning(lcCloud).noquote() << "cloud: could not note the sign-out of" << cloudDriveDisplayName(drive)
                                 << ":" << e.what();
  }
}

}  // namespace qlm
