/*
 * Implements what responses and requests share above the network: header lookup, the text of a
 * failure and the draining of a body. readAll and discard both pull from nextChunk, so they
 * continue where earlier reading stopped.
 */
#include "features/import/cloud/http_client.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

QByteArray firstHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

}  // namespace

void CloudHttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
  // Older values go first because header() returns the first match and would otherwise still find
  // them.
  headers.removeIf([&name](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
  headers.append({name, value});
}

QByteArray CloudHttpRequest::header(const QByteArray& name) const { return firstHeader(headers, name); }

// Only the text leaves out the query and user info; url() keeps the URL as given.
HttpFailure::HttpFailure(const QString& message, const QUrl& url)
    : std::runtime_error(
          (message + QStringLiteral(" (") + url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) + ')')
              .toStdString()),
      message_(message),
      url_(url) {}

QByteArray CloudHttpResponse::header(const QByteArray& name) const {
  return firstHeader(head_.headers, name);
}

Task<QByteArray> CloudHttpResponse::readAll() {
  QByteArray body;
  while (true) {
    std::optional<QByteArray> chunk = co_await nextChunk();
    if (!chunk) break;
    body += *chunk;
  }
  co_return body;
}

Task<> CloudHttpResponse::discard() {
  while (true) {
    std::optional<QByteArray> chunk = co_await nextChunk();
    if (!chunk) break;
  }
}

Task<std::optional<QByteArray>> BufferedResponse::nextChunk() {
  // Checked first, so a closed response fails even when its body is empty or was already given.
  if (closed_) throw HttpFailure(QStringLiteral("the response was closed"), url());
  if (given_ || body_.isEmpty()) co_return std::nullopt;
  // The flag marks the end because a moved-from body has no guaranteed content to test.
  given_ = true;
  co_return std::move(body_);
}

}  // namespace qlm
