#pragma once
// Which URLs the cloud code fetches. Drive answers and redirects hand us URLs; only https ones
// are fetched. Plain http is allowed only to a loopback host and only when the setting says so
// (tests with fake servers). Every other scheme (file:, data:, qrc:, ftp:, ...) is refused.

#include <QString>
#include <QUrl>

namespace qlm {

struct UrlPolicy {
  bool allowLoopbackHttp = false;

  /// Empty when `url` may be fetched; otherwise why not (for the failure's text).
  QString refusal(const QUrl& url) const;
};

/// True for "localhost" and the loopback addresses (127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);

}  // namespace qlm
