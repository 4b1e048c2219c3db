/*
 * Builds service URLs by joining encoded text, and reduces URLs to comparable origins.
 */
#include "features/import/cloud/cloud_hosts.h"

namespace qlm {

CloudHosts CloudHosts::at(const QUrl& base) {
  auto under = [&base](const char* prefix) { return endpoint(base, QString::fromLatin1(prefix)); };
  CloudHosts hosts;
  hosts.dropboxWeb = under("/dropbox-web");
  hosts.dropboxApi = under("/dropbox-api");
  hosts.googleAccounts = under("/google-accounts");
  hosts.googleOAuth = under("/google-oauth");
  hosts.googleApi = under("/google-api");
  hosts.microsoftLogin = under("/microsoft-login");
  hosts.microsoftGraph = under("/microsoft-graph");
  hosts.boxAccount = under("/box-account");
  hosts.boxApi = under("/box-api");
  hosts.yandexOAuth = under("/yandex-oauth");
  hosts.yandexLogin = under("/yandex-login");
  hosts.yandexDisk = under("/yandex-disk");
  return hosts;
}

QUrl endpoint(const QUrl& base, const QString& pathAndQuery) {
  QString text = base.toString(QUrl::FullyEncoded);
  if (text.endsWith('/')) text.chop(1);
  // Strict parsing yields an invalid URL for malformed text instead of repairing it.
  return QUrl::fromEncoded((text + pathAndQuery).toUtf8(), QUrl::StrictMode);
}

QString urlOrigin(const QUrl& url) {
  const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
  return QStringLiteral("%1://%2:%3")
      .arg(url.scheme().toLower(), url.host().toLower(), QString::number(url.port(defaultPort)));
}

}  // namespace qlm
