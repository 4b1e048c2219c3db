/*
 * Decides by scheme and host whether an address may be fetched, and words the reason when it may
 * not.
 */
#include "features/import/cloud/url_policy.h"

#include <QHostAddress>

namespace qlm {

bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  // Nothing is looked up in DNS: a name that is not an IP address leaves this null and so does not
  // count as loopback.
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

QString UrlPolicy::refusal(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  const bool webAddress = url.isValid() && !url.host().isEmpty();
  if (webAddress && scheme == QLatin1String("https")) return {};
  if (webAddress && scheme == QLatin1String("http") && allowLoopbackHttp && isLoopbackHost(url.host()))
    return {};
  return QStringLiteral("refused to fetch a %1: address")
      .arg(scheme.isEmpty() ? QStringLiteral("relative") : scheme);
}

}  // namespace qlm
