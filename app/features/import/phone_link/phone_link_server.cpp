/*
 * Answers the phone's HTTP requests for the length of one link. A request passes through three
 * stages: handle catches and logs failures, route checks the key and the caller's address, and
 * routePhone picks the endpoint. Library questions and events go to the host, while blocking file
 * checks run on a worker pool. The remembered phone, the request count and the last-seen time are
 * shared by all requests, and they tell the controller whether the phone is still there.
 */
#include "features/import/phone_link/phone_link_server.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include "core/net/bounded_read.h"
#include "core/net/clock_wait.h"
#include "core/net/constant_time.h"
#include "core/net/form_decoding.h"
#include "core/net/net_io_pool.h"
#include "core/net/ordered_json.h"
#include "core/utils/log_categories.h"
#include "core/utils/log_text.h"
#include "core/utils/posix_io.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"
#include "features/import/phone_link/link_failure.h"
#include "features/import/phone_link/link_media_types.h"
#include "features/import/phone_link/link_upload.h"
#include "features/import/phone_link/transfer_log.h"

namespace qlm {

namespace {

// Bounds the done report, which is read into memory whole.
constexpr qint64 kSmallJsonLimit = 65'536;

QByteArray okJson() { return OrderedJson().add(u"ok", true).bytes(); }

QByteArray tracksJson(const QList<LinkTrack>& tracks) {
  QByteArray array = "[";
  for (const LinkTrack& track : tracks) {
    // A size above one means that a track already follows the opening bracket, so an empty list
    // gives "[]" without a stray comma.
    if (array.size() > 1) array += ',';
    array += track.toJson();
  }
  return array + ']';
}

// A count from the phone's done report: a whole, non-negative number, else 0.
// The size of the regular file at `path`, or nothing when there is none. Blocks: workers only.
std::optional<qint64> regularFileSizeNow(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile()) return std::nullopt;
  return file.size();
}

Task<std::optional<qint64>> regularFileSize(const QString& path) {
  // The path is captured by value, so the worker reads its own copy and not the caller's string.
  return runOnWorker(netIoPool(), [path] { return regularFileSizeNow(path); });
}

// JSON numbers arrive as doubles, so wholeness is tested by a round trip through an integer: 3
// stays 3 and is returned, while 2.5 becomes 2, differs and counts as 0. A missing field is not a
// double and also gives 0.
qint64 countOf(const QJsonValue& value) {
  if (!value.isDouble()) return 0;
  const double number = value.toDouble();
  if (number < 0 || number != static_cast<double>(static_cast<qint64>(number))) return 0;
  return static_cast<qint64>(number);
}

// Splits before decoding, so an encoded slash stays inside its segment: "/v1/tracks/a%2Fb" gives
// "v1", "tracks" and "a/b". A segment that cannot be decoded becomes an empty string, which keeps
// the others at their positions.
QStringList segmentsOf(const QByteArray& path) {
  QStringList segments;
  if (!path.startsWith('/')) return segments;
  for (const QByteArray& raw : path.mid(1).split('/')) {
    const std::optional<QByteArray> decoded = percentDecode(raw, false);
    segments << (decoded ? QString::fromUtf8(*decoded) : QString());
  }
  return segments;
}

}  // namespace

HttpServerSettings PhoneLinkServerSettings::defaultHttp() {
  HttpServerSettings http;
  http.address = QHostAddress(QHostAddress::AnyIPv4);
  http.port = 8095;
  return http;
}

PhoneLinkServer::PhoneLinkServer(QString key, QString name, QString inbox, PhoneLinkHost& host,
                                 IsKnownSong isKnownSong, CurrentTransferLog& log, Clock& clock,
                                 PhoneLinkServerSettings settings)
    : key_(std::move(key)),
      name_(std::move(name)),
      inbox_(std::move(inbox)),
      host_(host),
      isKnownSong_(std::move(isKnownSong)),
      log_(log),
      clock_(clock),
      settings_(std::move(settings)),
      throttle_(clock),
      libraryAnswer_([this] { return host_.library(); }, tracksJson,
                     [this] { return host_.libraryVersion(); }),
      lastSeen_(clock.monotonicMs()) {
  // The upload counts its own limit; the server's bound only backs it up.
  settings_.http.maxBodyBytes = settings_.maxUploadBytes + 1;
  inboxChain_.setMaxThreadCount(1);
}

PhoneLinkServer::~PhoneLinkServer() = default;

Task<void> PhoneLinkServer::start() {
  // Holds a plain pointer to this server, which is why stop must be awaited before the server is
  // destroyed.
  const auto handler = [this](HttpRequest& request, HttpResponse& response) {
    return handle(request, response);
  };
  auto http = std::make_unique<HttpServer>(settings_.http, handler);
  try {
    http->listen();
  } catch (const HttpBindError&) {
    // The usual port is taken: any free port serves, since the invitation carries it.
    HttpServerSettings anyPort = settings_.http;
    anyPort.port = 0;
    http = std::make_unique<HttpServer>(anyPort, handler);
    http->listen();
  }
  // Stored only once it listens, so port() gives nothing until then, also when both attempts
  // throw.
  http_ = std::move(http);
  co_return;
}

Task<void> PhoneLinkServer::stop() {
  phone_.reset();
  // Taken out of the member before the wait, so port() gives nothing at once and a second stop
  // finds nothing left to do.
  if (std::unique_ptr<HttpServer> http = std::move(http_)) co_await http->stop();
}

std::optional<quint16> PhoneLinkServer::port() const {
  if (!http_) return std::nullopt;
  return http_->port();
}

// Opens a phone request. The caller must set its heard flag right after, since the guard in handle
// then takes the count back down.
void PhoneLinkServer::hear() {
  ++activeRequests_;
  lastSeen_ = clock_.monotonicMs();
}

Task<void> PhoneLinkServer::handle(HttpRequest& request, HttpResponse& response) {
  // Ends the phone's request however the handling ends, also when the connection is cut.
  struct Heard {
    PhoneLinkServer& server;
    bool heard = false;
    ~Heard() {
      // A request that was refused before hear() never raised the count, so it must not lower it.
      if (!heard) return;
      --server.activeRequests_;
      server.lastSeen_ = server.clock_.monotonicMs();
    }
  } heard{*this};
  // A coroutine cannot await inside a catch block, so the failure is kept and answered after it.
  std::exception_ptr failure;
  try {
    co_await route(request, response, heard.heard);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  const QString text = describeFailure(failure);
  qCWarning(lcPhone).noquote() << QStringLiteral("phone link: ") + escapedForLog(text);
  log_.note(QStringLiteral("request %1 %2 FAILED: %3")
                .arg(QString::fromLatin1(request.method()), QString::fromUtf8(request.path()), text));
  // A request that broke its own framing, was cut or sent too much is the HTTP server's to answer
  // (400, 413) or to close; anything else is this server's failure.
  if (isStreamFailure(failure)) std::rethrow_exception(failure);
  // Once the head is out, the status can no longer change, so nothing more is sent.
  if (!response.headSent()) co_await response.send(500);
}

Task<void> PhoneLinkServer::route(HttpRequest& request, HttpResponse& response, bool& heard) {
  const QHostAddress remote = request.remoteAddress();
  const std::optional<QByteArray> given = request.header("x-qlm-key");
  // The key comes before everything else, so a caller without it learns neither whether a path
  // exists nor whether a phone is connected.
  if (!given || !constantTimeEquals(*given, key_.toUtf8())) {
    co_await request.drain();
    // The delay sits before the answer and is counted per address, so one caller's wrong keys do
    // not slow down another.
    co_await waitOn(clock_, throttle_.failed(remote));
    co_await response.send(403);
    co_return;
  }
  throttle_.succeeded(remote);
  if (request.method() == "GET" && request.path() == "/v1/hello") {
    co_await request.drain();
    // The first phone keeps the link: a hello from another address gets 409 until the phone is
    // forgotten. The same address may say hello again, which replaces its name and platform.
    if (remote.isNull() || (phone_ && phone_->address != remote.toString())) {
      co_await response.send(409);
      co_return;
    }
    hear();
    heard = true;
    LinkPhone phone{remote.toString(), request.queryValue("device").value_or(QString()).trimmed(),
                    request.queryValue("platform").value_or(QString()).trimmed().toLower()};
    // Set before the host is told, so a host that asks for phone() in its callback already finds
    // the new one.
    phone_ = phone;
    host_.phoneConnected(phone);
    QByteArray answer = OrderedJson().add(u"name", name_).add(u"v", kLinkProtocolVersion).bytes();
    co_await response.sendJson(std::move(answer));
    co_return;
  }
  if (phone_ && !remote.isNull() && remote.toString() == phone_->address) {
    hear();
    heard = true;
    co_await routePhone(request, response);
    co_return;
  }
  co_await request.drain();
  co_await response.send(409);
}

Task<void> PhoneLinkServer::routePhone(HttpRequest& request, HttpResponse& response) {
  const bool get = request.method() == "GET";
  const bool post = request.method() == "POST";
  // Fixed endpoints are compared with the path as it was sent; only those that carry an id use the
  // decoded segments.
  const QByteArray& path = request.path();
  const QStringList segments = segmentsOf(path);
  if (get && path == "/v1/library") {
    co_await request.drain();
    QByteArray answer = co_await libraryAnswer_.next();
    co_await response.sendJson(std::move(answer));
  } else if (get && segments.size() == 3 && segments[0] == "v1" && segments[1] == "tracks") {
    co_await request.drain();
    co_await sendTrack(segments[2], response);
  } else if (get && segments.size() == 3 && segments[0] == "v1" && segments[1] == "artwork") {
    co_await request.drain();
    co_await sendArtwork(segments[2], response);
  } else if (post && path == "/v1/upload") {
    // Not drained here, because the upload reads the body itself.
    co_await receive(request, response);
  } else if (get && path == "/v1/inbox") {
    co_await request.drain();
    co_await sendInbox(response);
  } else if (post && segments.size() == 4 && segments[0] == "v1" && segments[1] == "inbox" &&
             segments[3] == "done") {
    co_await finishBatch(segments[2], request, response);
  } else if (post && path == "/v1/bye") {
    co_await request.drain();
    phone_.reset();
    co_await response.sendJson(okJson());
    // The host hears of the leaving only after the answer has gone out, so nothing it does in
    // response can cut that answer short.
    co_await response.waitSent();
    host_.phoneLeft();
  } else {
    co_await request.drain();
    co_await response.send(404);
  }
}

Task<void> PhoneLinkServer::sendTrack(const QString& id, HttpResponse& response) {
  const std::optional<LinkTrack> track = host_.track(id);
  std::optional<qint64> size;
  if (track) {
    // The size is taken from the disk at this moment and not from the track, since it sets how
    // many bytes are sent. A file that has vanished gives 404.
    Task<std::optional<qint64>> sizing = regularFileSize(track->path);
    size = co_await std::move(sizing);
  }
  if (!size) {
    co_await response.send(404);
    co_return;
  }
  response.headers().set("Content-Type", mediaTypeOfExtension(track->ext()));
  response.headers().set("Content-Disposition", attachmentDisposition(track->fileName()));
  host_.sending(*track);
  std::exception_ptr failure;
  try {
    co_await response.sendFile(track->path, *size);
    // Waits until the bytes are out, so the host counts a download as successful only when it was
    // sent completely.
    co_await response.waitSent();
  } catch (...) {
    failure = std::current_exception();
  }
  // Every sending() is matched by this call, also on failure; the exception then goes on to
  // handle, which logs it.
  host_.sendingEnded(*track, !failure);
  if (failure) std::rethrow_exception(failure);
}

Task<void> PhoneLinkServer::sendArtwork(const QString& id, HttpResponse& response) {
  std::optional<QString> image;
  // The track is asked for first, so an id that the host does not know gets 404 without a cover
  // lookup.
  if (host_.track(id)) image = host_.artwork(id);
  struct Found {
    qint64 size = 0;
    QByteArray leading;  // the first bytes, which tell the image's type
  };
  std::optional<Found> found;
  if (image) {
    // Opening and reading block, so size and leading bytes are fetched together in one worker run.
    Task<std::optional<Found>> reading = runOnWorker(netIoPool(), [path = *image]() -> std::optional<Found> {
      const std::optional<qint64> size = regularFileSizeNow(path);
      if (!size) return std::nullopt;
      PosixFd fd = posix::openForReading(path);
      QByteArray leading(16, Qt::Uninitialized);
      // Cut to what was really read, so a file shorter than 16 bytes leaves no uninitialized bytes
      // behind.
      leading.truncate(posix::readSome(fd, leading.data(), leading.size(), path));
      return Found{*size, leading};
    });
    found = co_await std::move(reading);
  }
  if (!found) {
    co_await response.send(404);
    co_return;
  }
  response.headers().set("Content-Type", imageTypeOf(found->leading));
  co_await response.sendFile(*image, found->size);
}

Task<void> PhoneLinkServer::sendInbox(HttpResponse& response) {
  const std::optional<LinkBatch> batch = host_.outbox();
  OrderedJson answer;
  // Without a batch the answer has no "batch" field and an empty track list, and is still a normal
  // success.
  if (batch) answer.add(u"batch", batch->batchId);
  answer.addJson(u"tracks", tracksJson(batch ? batch->tracks : QList<LinkTrack>()));
  co_await response.sendJson(answer.bytes());
}

Task<void> PhoneLinkServer::finishBatch(const QString& batchId, HttpRequest& request,
                                        HttpResponse& response) {
  // The report is optional detail: an absent, malformed or non-object body leaves it empty, and
  // the batch is still finished with both counts at 0.
  const std::optional<QByteArray> body = co_await readAtMost(request, kSmallJsonLimit);
  QJsonObject report;
  QStringDecoder strictUtf8(QStringDecoder::Utf8);
  // Decoding is what sets the error flag tested below; the JSON parser then gets the raw bytes.
  const QString decoded = body ? strictUtf8.decode(*body) : QString();
  if (body && !body->isEmpty() && !strictUtf8.hasError()) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(*body, &error);
    if (error.error == QJsonParseError::NoError && json.isObject()) report = json.object();
  }
  host_.outboxDone(batchId, countOf(report.value("received")), countOf(report.value("skipped")));
  co_await response.sendJson(okJson());
}

Task<void> PhoneLinkServer::receive(HttpRequest& request, HttpResponse& response) {
  LinkUpload upload({host_, isKnownSong_, inbox_, inboxChain_, settings_.maxUploadBytes, log_,
                     [this] { lastSeen_ = clock_.monotonicMs(); }},
                    request, response);
  co_await upload.run();
}

}  // namespace qlm
