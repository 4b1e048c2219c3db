#include "core/lyrics/lrclib_client.h"
#include "core/utils/task.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>

#include "core/lyrics/lrclib_matching.h"
#include "core/lyrics/lyrics_exception.h"
#include "core/utils/clock.h"

namespace qlm {
namespace {

/// Far above any answer of the service (a search's 20 records take a few hundred kilobytes): a
/// server that sends more, or without end, would otherwise be held in memory whole, three times
/// over by the time it is decoded.
constexpr qint64 kMostAnswerBytes = qint64(16) << 20;

/// Deletes a reply on every way out, unless the network manager has already taken it with itself.
struct ReplyGuard {
  QPointer<QNetworkReply> reply;
  ~ReplyGuard() {
    if (reply) reply->deleteLater();
  }
};

/// The JSON of a 200 answer's body; none unless it is strict UTF-8 and JSON.
std::optional<QJsonValue> jsonOf(const QByteArray& body) {
  auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = utf8(body);  // decoded only to check the bytes
  if (utf8.hasError()) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

/// Turns a reply's transport failure into the error its callers expect.
[[noreturn]] void raiseTransportFailure(const QNetworkReply& reply) {
  switch (reply.error()) {
    case QNetworkReply::TimeoutError:
      throw LyricsException(LyricsError::timeout);
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
      throw LrclibTransportError("lyrics: " + reply.errorString().toStdString());
    default:
      throw LyricsException(LyricsError::offline);
  }
}

/// A failure of the connection itself (Qt's network and proxy errors, or any error without an
/// answer), as opposed to an HTTP status that Qt also reports as an error.
bool isTransportFailure(const QNetworkReply& reply) {
  const QNetworkReply::NetworkError error = reply.error();
  if (error == QNetworkReply::NoError) return false;
  return error <= QNetworkReply::UnknownProxyError ||
         !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

}  // namespace

LrclibClient::LrclibClient(std::unique_ptr<QNetworkAccessManager> network, LrclibConfig config,
                           std::shared_ptr<Clock> clock)
    : network_(std::move(network)), config_(std::move(config)), clock_(std::move(clock)) {}

LrclibClient::~LrclibClient() = default;

QUrl LrclibClient::urlOf(const QString& path, const Parameters& parameters) const {
  QUrl url = config_.baseUrl;
  QString prefix = url.path();
  while (prefix.endsWith(u'/')) prefix.chop(1);
  url.setPath(prefix + path);
  // Every value is percent-encoded in full, so "&", "=", "+" or "#" in a title stay its text.
  QByteArray query;
  for (const auto& [name, value] : parameters) {
    if (!query.isEmpty()) query += '&';
    query += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
  }
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  return url;
}

Task<std::optional<QJsonValue>> LrclibClient::get(QString path, Parameters parameters) {
  QNetworkRequest request(urlOf(path, parameters));
  request.setRawHeader("User-Agent", config_.userAgent);
  request.setRawHeader("Accept", "application/json");
  QNetworkReply* pending = network_->get(request);
  const ReplyGuard guard{pending};
  bool timedOut = false;
  auto limit = clock_->startTimer(config_.timeoutMs, [reply = guard.reply, &timedOut] {
    timedOut = true;
    if (reply) reply->abort();
  });
  bool tooLarge = false;
  QObject::connect(pending, &QNetworkReply::readyRead, pending, [reply = pending, &tooLarge] {
    if (reply->bytesAvailable() <= kMostAnswerBytes) return;
    tooLarge = true;
    reply->abort();
  });
  co_await pending;
  limit.reset();

  if (timedOut) throw LyricsException(LyricsError::timeout);
  if (!guard.reply) throw LyricsException(LyricsError::offline);  // the client is going away
  QNetworkReply* const reply = guard.reply.data();
  if (!tooLarge && isTransportFailure(*reply)) raiseTransportFailure(*reply);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status == 404) co_return std::nullopt;
  if (status == 429) throw LyricsException(LyricsError::rateLimited);
  if (status != 200) throw LyricsException(LyricsError::server);
  if (tooLarge) co_return std::nullopt;  // given up on, as a body that does not decode
  co_return jsonOf(reply->readAll());
}

// Arguments and tasks are named locals: GCC 12 mishandles temporaries inside co_await expressions.
Task<QList<LrclibRecord>> LrclibClient::search(Parameters parameters) {
  Task<std::optional<QJsonValue>> request = get(QStringLiteral("/api/search"), std::move(parameters));
  const std::optional<QJsonValue> answer = co_await request;
  co_return answer ? LrclibRecord::listFromJson(*answer) : QList<LrclibRecord>();
}

Task<std::optional<LrclibRecord>> LrclibClient::find(LyricsSearchQuery query) {
  if (query.title.isEmpty()) co_return std::nullopt;
  const std::pair title{QStringLiteral("track_name"), query.title};
  if (!query.artistName) {
    Task<QList<LrclibRecord>> free = search({{QStringLiteral("q"), query.title}});
    const QList<LrclibRecord> found = co_await free;
    co_return pickBest(found, query);
  }

  Parameters exact{{QStringLiteral("artist_name"), *query.artistName}, title};
  if (query.albumName) exact.append({QStringLiteral("album_name"), *query.albumName});
  if (const auto duration = query.apiDuration())
    exact.append({QStringLiteral("duration"), QString::number(*duration)});
  Task<std::optional<QJsonValue>> lookup = get(QStringLiteral("/api/get"), exact);
  const std::optional<QJsonValue> answer = co_await lookup;
  if (answer) {
    if (auto record = LrclibRecord::tryFromJson(*answer); record && record->isUsable()) co_return record;
  }

  const std::pair artist{QStringLiteral("artist_name"), query.primaryArtist().value_or(QString())};
  Task<QList<LrclibRecord>> searchByArtist = search({title, artist});
  const QList<LrclibRecord> byArtist = co_await searchByArtist;
  if (auto best = pickBest(byArtist, query)) co_return best;
  Task<QList<LrclibRecord>> searchByTitle = search({title});
  const QList<LrclibRecord> byTitle = co_await searchByTitle;
  co_return pickBest(byTitle, query);
}

Task<QList<LrclibRecord>> LrclibClient::candidates(LyricsSearchQuery query) {
  if (query.title.isEmpty()) co_return QList<LrclibRecord>();
  QList<LrclibRecord> found;
  if (query.artistName) {
    const std::pair title{QStringLiteral("track_name"), query.title};
    const std::pair artist{QStringLiteral("artist_name"), query.primaryArtist().value_or(QString())};
    Task<QList<LrclibRecord>> searchByArtist = search({title, artist});
    found = co_await searchByArtist;
    Task<QList<LrclibRecord>> searchByTitle = search({title});
    found += co_await searchByTitle;
  } else {
    Task<QList<LrclibRecord>> free = search({{QStringLiteral("q"), query.title}});
    found = co_await free;
  }
  co_return orderCandidates(found, query);
}

}  // namespace qlm
