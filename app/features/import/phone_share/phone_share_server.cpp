/*
 * Takes in a phone's uploads over HTTP and hands the results to its owner through callbacks.
 * start() makes the temporary folder and then listens; from there handle() runs for each request
 * and sends uploads through receive() to saveUpload(), which streams the body into that folder.
 * The peer fixed by setPeer() decides whose uploads and ending calls count. The stopped_ flag
 * links stop() with a start() that is still waiting, and stop() or the destructor takes the folder
 * away.
 */
#include "features/import/phone_share/phone_share_server.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <utility>

#include "core/net/file_write_behind.h"
#include "core/net/http_stream_error.h"
#include "core/net/multipart_reader.h"
#include "core/net/net_io_pool.h"
#include "core/utils/file_names.h"
#include "core/utils/log_categories.h"
#include "core/utils/make_folder.h"
#include "core/utils/posix_io.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

namespace {

QHostAddress plainAddress(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4) : address;
}

// A part that carries the archive: one with a file name, or one named file or file.zip.
bool isFilePart(const QByteArray& disposition) {
  // The end of the pattern keeps longer names out: name="file" and name="file.zip" match,
  // name="file2" does not.
  static const QRegularExpression named(QStringLiteral("name=\"?file(\\.zip)?\"?(;|$)"));
  return disposition.contains("filename=") || named.match(QString::fromUtf8(disposition)).hasMatch();
}

// An empty piece marks the end of the part. The sink is left open on return, because saveUpload()
// decides whether to finish or discard it.
Task<void> copyInto(FileWriteBehind& sink, MultipartReader& reader) {
  while (true) {
    QByteArray piece = co_await reader.read();
    if (piece.isEmpty()) co_return;
    co_await sink.write(std::move(piece));
  }
}

}  // namespace

PhoneShareServer::PhoneShareServer(Callbacks callbacks, qint64 uploadLimit, HttpServerSettings settings)
    : callbacks_(std::move(callbacks)), uploadLimit_(uploadLimit), settings_(std::move(settings)) {
  // The upload limit overrides whatever body limit the given settings carried.
  settings_.maxBodyBytes = uploadLimit_;
}

PhoneShareServer::~PhoneShareServer() {
  // The HTTP server goes before the folder, because its handler captures this object and writes
  // uploads into that folder.
  http_.reset();
  // Nobody can await a destructor: the folder goes on a worker, unobserved.
  if (tempDir_) netIoPool().start([folder = *tempDir_] { QDir(folder).removeRecursively(); });
}

HttpServerSettings PhoneShareServer::defaultSettings() {
  HttpServerSettings settings;
  settings.address = QHostAddress(QHostAddress::AnyIPv4);
  settings.port = defaultPort;
  return settings;
}

Task<void> PhoneShareServer::start() {
  // The folder exists before the port is bound, so that every request finds it.
  Task<QString> making =
      runOnWorker(netIoPool(), [] { return makeTemporaryFolder(QStringLiteral("qlm_phone_share_")); });
  const QString folder = co_await std::move(making);
  std::exception_ptr failure;
  // stop() may have run while the folder was being made. Then no port is bound, the new folder is
  // removed below, and start() returns without an exception.
  if (!stopped_) {
    try {
      auto http = std::make_unique<HttpServer>(
          settings_,
          [this](HttpRequest& request, HttpResponse& response) { return handle(request, response); });
      http->listen();
      // Both members are set only after listen() succeeded, so a failed bind leaves port() at 0
      // and tempDir() empty.
      http_ = std::move(http);
      tempDir_ = folder;
      co_return;
    } catch (...) {
      // A catch block cannot co_await, so the exception is kept until the folder is removed and
      // rethrown after that.
      failure = std::current_exception();
    }
  }
  Task<void> removing = runOnWorker(netIoPool(), [folder] { QDir(folder).removeRecursively(); });
  co_await std::move(removing);
  if (failure) std::rethrow_exception(failure);
}

Task<void> PhoneShareServer::stop() {
  // Both are taken before any wait, and nothing of this server is touched after one: the server
  // may be gone by the time its requests ended and its folder is removed.
  stopped_ = true;
  std::unique_ptr<HttpServer> http = std::move(http_);
  // A moved-from optional would still count as filled. The exchange really empties tempDir_, so a
  // second stop() and the destructor find no folder, and a later saveUpload() returns none.
  const std::optional<QString> folder = std::exchange(tempDir_, std::nullopt);
  // Running requests end before the folder is removed, as they may still be writing into it.
  if (http) co_await http->stop();
  if (!folder) co_return;
  Task<void> removing = runOnWorker(netIoPool(), [folder = *folder] { QDir(folder).removeRecursively(); });
  co_await std::move(removing);
}

quint16 PhoneShareServer::port() const { return http_ ? http_->port() : 0; }

bool PhoneShareServer::setPeer(const QHostAddress& address) {
  if (!peer_) {
    peer_ = plainAddress(address);
    qCInfo(lcPhone).noquote() << QStringLiteral("phone share: the peer is %1").arg(peer_->toString());
  }
  return *peer_ == plainAddress(address);
}

bool PhoneShareServer::fromPeer(const HttpRequest& request) const {
  const QHostAddress caller = request.remoteAddress();
  // While no peer is set nobody passes, and a caller without an address never does.
  return peer_ && !caller.isNull() && caller.toString() == peer_->toString();
}

Task<void> PhoneShareServer::handle(HttpRequest& request, HttpResponse& response) {
  const QByteArray& path = request.path();
  const bool post = request.method() == "POST";
  // The status to send after the try block, since an answer has to be awaited and a catch block
  // cannot do that; 0 means no failure.
  int failedWith = 0;
  try {
    // This path takes any method, while the upload and ending paths need a POST.
    if (path == "/exchange-ip") {
      co_await request.drain();
      const QHostAddress caller = request.remoteAddress();
      // The callback is called before the answer is sent, so a peer it sets at once is in place
      // when the phone reads the 200 and starts its upload.
      if (!caller.isNull() && callbacks_.onHandshake) callbacks_.onHandshake(caller);
      co_await response.send(200);
    } else if (post && path == "/upload") {
      co_await receive(request, response);
    } else if (post && (path == "/success" || path == "/cancel")) {
      co_await request.drain();
      co_await response.send(200);
      // onFinished may end the run, and stop() cuts every connection, so the answer has to be out
      // first. A caller that is not the peer gets the same 200 but ends nothing.
      co_await response.waitSent();
      if (fromPeer(request) && callbacks_.onFinished) callbacks_.onFinished(path == "/success");
    } else {
      co_await request.drain();
      co_await response.send(404);
    }
  } catch (const HttpStreamError& e) {
    if (e.kind() != HttpStreamError::Kind::tooLarge) throw;  // the peer went: nobody to answer
    failedWith = 413;
  } catch (const std::exception& e) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone share: %1 %2 failed: %3")
                                        .arg(QString::fromLatin1(request.method()), QString::fromLatin1(path),
                                             QString::fromUtf8(e.what()));
    failedWith = 500;
  }
  // A response has only one status. Once its head has gone out, a failure cannot be reported to
  // the phone any more.
  if (failedWith != 0 && !response.headSent()) co_await response.send(failedWith);
}

Task<void> PhoneShareServer::receive(HttpRequest& request, HttpResponse& response) {
  // The caller is checked before anything is written to disk; a refused body is read and dropped.
  if (!fromPeer(request)) {
    qCWarning(lcPhone).noquote() << QStringLiteral("phone share: refused an upload from %1 (the peer is %2)")
                                        .arg(request.remoteAddress().toString(),
                                             peer_ ? peer_->toString() : QStringLiteral("not known yet"));
    co_await request.drain();
    co_await response.send(403);
    co_return;
  }
  const std::optional<QString> saved = co_await saveUpload(request);
  // None means there was nothing to save: no file part, an empty raw body, or a folder already
  // taken by stop().
  if (!saved) {
    co_await request.drain();
    co_await response.send(400);
    co_return;
  }
  std::exception_ptr failure;
  try {
    // The file must exist until this task ends, and the 200 below therefore tells the phone that
    // its archive was dealt with, not just received.
    Task<void> handing = callbacks_.onUpload(*saved);
    co_await std::move(handing);
  } catch (...) {
    failure = std::current_exception();
  }
  // The file is deleted whether the callback succeeded or threw; only then does the exception go
  // on to handle(), which answers 500.
  Task<void> dropping = runOnWorker(netIoPool(), [saved = *saved] { posix::removeQuietly(saved); });
  co_await std::move(dropping);
  if (failure) std::rethrow_exception(failure);
  co_await response.send(200);
}

Task<std::optional<QString>> PhoneShareServer::saveUpload(HttpRequest& request) {
  if (!tempDir_) co_return std::nullopt;
  const QString target =
      *tempDir_ + QLatin1Char('/') + uniqueTempName(QStringLiteral("upload_"), QStringLiteral(".zip"));
  // Without a boundary the body is read as the bare archive, whatever its content type says.
  const std::optional<QByteArray> boundary =
      headerParameter(request.header("content-type").value_or(QByteArray()), "boundary");
  std::unique_ptr<FileWriteBehind> sink;
  std::exception_ptr failure;
  bool saved = false;
  try {
    if (!boundary) {
      // The archive itself is the body.
      sink = co_await FileWriteBehind::create(target);
      while (true) {
        QByteArray piece = co_await request.read();
        if (piece.isEmpty()) break;
        co_await sink->write(std::move(piece));
      }
      // An empty raw body is no upload: its file is discarded below and receive() answers 400.
      saved = sink->written() > 0;
    } else {
      MultipartReader reader(request, *boundary);
      while (true) {
        std::optional<HttpHeaders> part = co_await reader.nextPart();
        if (!part) break;
        // Only the first file part is kept, and a filled sink marks it as found. With a text
        // field, an archive and a second archive, the first and the last are skipped.
        if (sink || !isFilePart(part->value("content-disposition").value_or(QByteArray()))) {
          co_await reader.skip();
          continue;
        }
        sink = co_await FileWriteBehind::create(target);
        co_await copyInto(*sink, reader);
        saved = true;
      }
    }
    // The file is finished only after the whole body was read, so an upload that breaks off in a
    // later part is not kept either.
    if (saved) co_await sink->finish();
  } catch (...) {
    failure = std::current_exception();
  }
  // This covers a failure midway and the empty raw body. The sink is null when no file was
  // created, and then there is nothing to discard.
  if ((failure || !saved) && sink) co_await sink->discard();
  if (failure) std::rethrow_exception(failure);
  co_return saved ? std::optional<QString>(target) : std::nullopt;
}

}  // namespace qlm
