#pragma once
// The base URLs of the drives' web services, one per kind of host. The defaults are the drives'
// published hosts; tests point every one of them at a fake server of their own on loopback.
// A base URL may carry a path prefix; endpoint paths are appended to it.

#include <QString>
#include <QUrl>

namespace qlm {

struct CloudHosts {
  QUrl dropboxWeb{QStringLiteral("https://www.dropbox.com")};
  QUrl dropboxApi{QStringLiteral("https://api.dropboxapi.com")};
  QUrl googleAccounts{QStringLiteral("https://accounts.google.com")};
  QUrl googleOAuth{QStringLiteral("https://oauth2.googleapis.com")};
  QUrl googleApi{QStringLiteral("https://www.googleapis.com")};
  QUrl microsoftLogin{QStringLiteral("https://login.microsoftonline.com")};
  QUrl microsoftGraph{QStringLiteral("https://graph.microsoft.com")};
  QUrl boxAccount{QStringLiteral("https://account.box.com")};
  QUrl boxApi{QStringLiteral("https://api.box.com")};
  QUrl yandexOAuth{QStringLiteral("https://oauth.yandex.ru")};
  QUrl yandexLogin{QStringLiteral("https://login.yandex.ru")};
  QUrl yandexDisk{QStringLiteral("https://cloud-api.yandex.net")};

  /// Every host at `base` (a fake server), each under a path prefix of its own kind
  /// ("/dropbox-api", "/google-oauth", ...), so one server can tell them apart.
  static CloudHosts at(const QUrl& base);
};

/// `base` with `pathAndQuery` appended as written (already encoded).
QUrl endpoint(const QUrl& base, const QString& pathAndQuery);

/// The origin of a URL: scheme, host and port; two URLs with equal origins reach one server.
QString urlOrigin(const QUrl& url);

}  // namespace qlm
