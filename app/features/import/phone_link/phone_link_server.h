#pragma once
// The HTTP server of one phone link: every "/v1/" endpoint of the protocol, who may call what,
// uploads streamed into the inbox folder, and library files and covers streamed to the phone. It
// holds no library logic: the link's host (the controller) answers for the library and hears of
// every change. Every request must carry the link key in "X-QLM-Key" (compared in constant time);
// wrong keys from one address are answered more and more slowly after a few tries. The phone is
// the client that last said hello; it is known by its IPv4 address.
//
// One server per link, owned by the controller: `start`, then `stop` (awaited) before it goes.
// Connections idle for a minute are closed, so a phone that vanished mid-transfer ends its
// requests and can be forgotten. UI thread only.

#include <qcoro/qcorotask.h>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "core/net/http_server.h"
#include "core/net/wrong_key_throttle.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/import/phone_link/link_library_answer.h"
#include "features/import/phone_link/phone_link_host.h"

namespace qlm {

class CurrentTransferLog;

struct PhoneLinkServerSettings {
  /// Every IPv4 address, port 8095, one minute of silence per connection.
  HttpServerSettings http = defaultHttp();
  /// The largest upload body, counted over all its parts.
  qint64 maxUploadBytes = 2'147'483'648;

  static HttpServerSettings defaultHttp();
};

class PhoneLinkServer {
 public:
  /// Whether the library already holds a song of this cleaned name and length.
  using IsKnownSong = std::function<bool(const QString& cleanedName, qint64 length)>;

  PhoneLinkServer(QString key, QString name, QString inbox, PhoneLinkHost& host, IsKnownSong isKnownSong,
                  CurrentTransferLog& log, Clock& clock, PhoneLinkServerSettings settings = {});
  ~PhoneLinkServer();

  /// Binds the configured port, or any free port when that one cannot be bound. Throws
  /// HttpBindError when neither can.
  Task<void> start();
  /// Forgets the phone, cuts every connection and waits for running requests. Safe when never
  /// started.
  Task<void> stop();

  std::optional<quint16> port() const;
  const std::optional<LinkPhone>& phone() const { return phone_; }
  /// The controller's time-out: the listener keeps running.
  void forgetPhone() { phone_.reset(); }
  /// The phone's requests in progress, and when the server last heard from it (steady clock).
  int activeRequests() const { return activeRequests_; }
  qint64 lastSeen() const { return lastSeen_; }

 private:
  Task<void> handle(HttpRequest& request, HttpResponse& response);
  Task<void> route(HttpRequest& request, HttpResponse& response, bool& heard);
  Task<void> routePhone(HttpRequest& request, HttpResponse& response);
  Task<void> sendTrack(const QString& id, HttpResponse& response);
  Task<void> sendArtwork(const QString& id, HttpResponse& response);
  Task<void> sendInbox(HttpResponse& response);
  Task<void> finishBatch(const QString& batchId, HttpRequest& request, HttpResponse& response);
  Task<void> receive(HttpRequest& request, HttpResponse& response);
  void hear();

  QString key_;
  QString name_;
  QString inbox_;
  PhoneLinkHost& host_;
  IsKnownSong isKnownSong_;
  CurrentTransferLog& log_;
  Clock& clock_;
  PhoneLinkServerSettings settings_;
  WrongKeyThrottle throttle_;
  LinkLibraryAnswer libraryAnswer_;
  QThreadPool inboxChain_;  ///< one thread: received files take their names one at a time
  std::unique_ptr<HttpServer> http_;
  std::optional<LinkPhone> phone_;
  int activeRequests_ = 0;
  qint64 lastSeen_;
};

}  // namespace qlm
