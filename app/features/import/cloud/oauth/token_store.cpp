/*
 * Keeps text values in the desktop's keyring through blocking libsecret calls, and stores cloud
 * sessions on top of them as compact JSON. Each keyring operation is a coroutine that converts its
 * strings to UTF-8, has a helper make the blocking call on the single worker thread, and looks at
 * the error text once the job is back. A failed read turns into an absent value, while a failed
 * write or delete throws, so callers of those two must handle TokenStoreError.
 */
#include "features/import/cloud/oauth/token_store.h"

#include <QJsonDocument>
#include <QJsonObject>
// GLib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

namespace {

// The static is filled once, on first use, so the pointer stays valid for later calls. `s{}`
// zeroes the remaining attributes, which ends the list after "key".
const SecretSchema* sessionSchema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "com.tessaran.quilmera.CloudSession";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

/// A GError that frees itself; its message (never a secret) explains a refusal.
class GErrorHolder {
 public:
  GErrorHolder() = default;
  ~GErrorHolder() { g_clear_error(&error_); }
  GErrorHolder(const GErrorHolder&) = delete;
  GErrorHolder& operator=(const GErrorHolder&) = delete;
  // Pass it to one call only: GLib expects the error pointer to be null on entry.
  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }
  QString message() const { return error_ ? QString::fromUtf8(error_->message) : QString(); }

 private:
  GError* error_ = nullptr;
};

/// A password from libsecret, wiped and freed when done.
struct SecretText {
  gchar* text = nullptr;
  ~SecretText() {
    if (text) secret_password_free(text);
  }
};

// Holds one of three results: a value, neither value nor error (no such entry), or an error.
struct Outcome {
  std::optional<QString> value;
  QString error;  // empty: success
};

Outcome lookup(const QByteArray& key) {
  GErrorHolder error;
  SecretText secret;
  secret.text =
      secret_password_lookup_sync(sessionSchema(), nullptr, error.out(), "key", key.constData(), nullptr);
  // The error is checked first, because a null `text` without one means only that no entry
  // matches.
  if (error) return {std::nullopt, error.message()};
  if (!secret.text) return {};
  return {QString::fromUtf8(secret.text), {}};
}

QString store(const QByteArray& key, const QByteArray& value) {
  GErrorHolder error;
  // The label is for people looking through their keyring. Lookups go by the "key" attribute, and
  // storing under the same key again replaces the entry.
  const QByteArray label = "Quilmera " + key;
  secret_password_store_sync(sessionSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), value.constData(),
                             nullptr, error.out(), "key", key.constData(), nullptr);
  return error.message();
}

QString clear(const QByteArray& key) {
  GErrorHolder error;
  // libsecret also returns false when nothing matched, so only `error` decides. That is why
  // removing an absent key succeeds.
  secret_password_clear_sync(sessionSchema(), nullptr, error.out(), "key", key.constData(), nullptr);
  return error.message();
}

}  // namespace

SecureTokenStore::SecureTokenStore() { worker_.setMaxThreadCount(1); }

// Blocks until queued and running jobs have ended, so a write that is already queued still reaches
// libsecret.
SecureTokenStore::~SecureTokenStore() { worker_.waitForDone(); }

Task<std::optional<QString>> SecureTokenStore::read(QString key) {
  // Named jobs: GCC 12 destroys temporaries of a co_await expression twice.
  auto job = [key = key.toUtf8()] { return lookup(key); };
  const Outcome outcome = co_await runOnWorker(worker_, std::move(job));
  if (!outcome.error.isEmpty()) {
    qCWarning(lcCloud).noquote() << "token store: read failed:" << outcome.error;
    // To the caller this looks the same as an absent entry; only the log line tells them apart.
    co_return std::nullopt;
  }
  co_return outcome.value;
}

Task<> SecureTokenStore::write(QString key, QString value) {
  auto job = [key = key.toUtf8(), value = value.toUtf8()] { return store(key, value); };
  const QString error = co_await runOnWorker(worker_, std::move(job));
  if (!error.isEmpty()) {
    qCWarning(lcCloud).noquote() << "token store: write failed:" << error;
    throw TokenStoreError(("token store: write failed: " + error).toStdString());
  }
}

Task<> SecureTokenStore::remove(QString key) {
  auto job = [key = key.toUtf8()] { return clear(key); };
  const QString error = co_await runOnWorker(worker_, std::move(job));
  if (!error.isEmpty()) {
    qCWarning(lcCloud).noquote() << "token store: delete failed:" << error;
    throw TokenStoreError(("token store: delete failed: " + error).toStdString());
  }
}

Task<std::optional<CloudSession>> CloudSessions::session(CloudDriveId drive) {
  const QString key = keyOf(drive);
  const std::optional<QString> text = co_await store_.read(key);
  if (!text) co_return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
  // Broken text gives a null document, so this one test covers bad syntax as well as valid JSON of
  // another kind, such as an array.
  if (!doc.isObject()) co_return std::nullopt;
  try {
    co_return CloudSession::fromJson(doc.object());
  } catch (const std::exception&) {
    co_return std::nullopt;  // not a session of ours: the drive reads as signed out
  }
}

Task<> CloudSessions::saveSession(CloudDriveId drive, CloudSession session) {
  const QString text = QString::fromUtf8(QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
  const QString key = keyOf(drive);
  co_await store_.write(key, text);
}

Task<> CloudSessions::deleteSession(CloudDriveId drive) {
  const QString key = keyOf(drive);
  co_await store_.remove(key);
}

}  // namespace qlm
