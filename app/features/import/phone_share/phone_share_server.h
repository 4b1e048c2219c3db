#pragma once
// This computer's side of phone share: the HTTP server (port 8080 on every IPv4 address) that a
// phone calls to announce itself ("/exchange-ip"), to post track archives ("/upload") and to end
// the exchange ("/success", "/cancel"). Only the peer may upload or end the exchange: the address
// the controller chose (the iPhone that announced itself first, or the Android phone it found);
// the first address set stays the peer for the server's whole life.
//
// One server per run of the controller: started once, stopped once. Uploads are saved, as they
// stream in, into the server's own temporary folder and handed to `onUpload`, and deleted once
// it returns. UI thread only.

#include <qcoro/qcorotask.h>
#include <QHostAddress>
#include <functional>
#include <memory>
#include <optional>

#include "core/net/http_server.h"
#include "core/utils/task.h"

namespace qlm {

class PhoneShareServer {
 public:
  struct Callbacks {
    /// Every "/exchange-ip" request, with the caller's address.
    std::function<void(const QHostAddress& caller)> onHandshake;
    /// A saved upload of the peer (awaited before the upload is answered).
    std::function<Task<void>(QString savedPath)> onUpload;
    /// The peer's "/success" (true) or "/cancel" (false), after its answer went out.
    std::function<void(bool success)> onFinished;
  };

  static constexpr quint16 defaultPort = 8080;
  static constexpr qint64 defaultUploadLimit = 2'147'483'648;

  /// `settings` fixes address, port and time-outs (tests bind port 0 on loopback).
  PhoneShareServer(Callbacks callbacks, qint64 uploadLimit = defaultUploadLimit,
                   HttpServerSettings settings = defaultSettings());
  ~PhoneShareServer();

  static HttpServerSettings defaultSettings();

  /// Creates the temporary folder ("qlm_phone_share_" and a unique suffix) on a worker, then
  /// binds. Throws HttpBindError (the folder is removed again) or FileError. The server must
  /// outlive it; a stop meanwhile wins, and the server then never listens.
  Task<void> start();
  /// Cuts every connection, waits for running requests and deletes the temporary folder on a
  /// worker. Safe when never started, and when the server is destroyed while it runs.
  Task<void> stop();

  quint16 port() const;
  const std::optional<QString>& tempDir() const { return tempDir_; }
  /// Sets the peer unless one is set already; returns whether `address` is now the peer.
  bool setPeer(const QHostAddress& address);
  const std::optional<QHostAddress>& peerAddress() const { return peer_; }

 private:
  Task<void> handle(HttpRequest& request, HttpResponse& response);
  Task<void> receive(HttpRequest& request, HttpResponse& response);
  Task<std::optional<QString>> saveUpload(HttpRequest& request);
  bool fromPeer(const HttpRequest& request) const;

  Callbacks callbacks_;
  qint64 uploadLimit_;
  HttpServerSettings settings_;
  std::unique_ptr<HttpServer> http_;
  std::optional<QString> tempDir_;
  std::optional<QHostAddress> peer_;
  bool stopped_ = false;
};

}  // namespace qlm
