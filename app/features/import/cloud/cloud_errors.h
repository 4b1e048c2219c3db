#pragma once
// The failures of the cloud code that callers tell apart. Screens turn them into what the user
// sees; nothing here carries a token, a code or a secret in its text.

#include <QString>
#include <QUrl>
#include <stdexcept>

namespace qlm {

/// A drive request failed: `status` is the HTTP status, or -1 when the answer was not what was
/// expected; `path` is the request URL's path or a short label ("get_temporary_link",
/// "resources/download", "download"). Text: "CloudApiError(<path>: HTTP <status>)".
class CloudApiError : public std::runtime_error {
 public:
  CloudApiError(int status, QString path);
  int status() const { return status_; }
  const QString& path() const { return path_; }

 private:
  int status_;
  QString path_;
};

/// The account's authorization is gone: no stored session, a refused renewal, or a lasting 401.
/// Whoever sees it treats the drive as signed out.
class CloudSignedOut : public std::runtime_error {
 public:
  CloudSignedOut() : std::runtime_error("CloudSignedOut") {}
};

/// The sign-in could not be done. Text: "OAuthFailed: <reason>".
class OAuthFailed : public std::runtime_error {
 public:
  explicit OAuthFailed(QString reason);
  const QString& reason() const { return reason_; }

 private:
  QString reason_;
};

/// The sign-in was cancelled by the user, by the browser page or by the time limit.
class OAuthCancelled : public std::runtime_error {
 public:
  OAuthCancelled() : std::runtime_error("OAuthCancelled") {}
};

/// An answer that cannot be read: not UTF-8, not JSON, a field of the wrong type, a token answer
/// without an access token ("no access_token").
class CloudFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A URL that the cloud code will not fetch, or not fetch with the account's token: another
/// scheme than https (loopback http only where allowed), or a token for another host.
class CloudUrlRefused : public std::runtime_error {
 public:
  explicit CloudUrlRefused(const QString& why);
};

}  // namespace qlm
