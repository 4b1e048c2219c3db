#pragma once
// The first instance's end of the single-instance socket. It listens on the socket path of the
// instance place (replacing a socket file that a killed instance left; the caller holds the
// instance lock, so no one else listens there), takes connections of this user only (the peer's
// credentials are checked, and the folder is the user's alone), reads one forwarded-files frame
// from each within 5 s, answers that it took it and reports the paths. A malformed or oversized
// frame, or a connection of another user, is closed without an answer and reported nowhere but
// in the log.
//
// UI thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>

class QLocalServer;

namespace qlm::host {

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kReadTimeoutMs = 5000;
  /// Connections read at once; more wait in the listen queue.
  static constexpr int kMaxConnections = 8;

  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;

  /// Starts listening; false (with the reason in the log) when the socket cannot be made.
  bool listen(const QByteArray& socketPath);

 signals:
  /// A second start forwarded these paths (possibly none: it only asks to come to the front).
  void filesForwarded(const QList<QByteArray>& paths);

 private:
  class Connection;
  void acceptWaiting();
  void connectionEnded(QObject* connection);

  std::unique_ptr<QLocalServer> server_;
  int open_ = 0;
};

}  // namespace qlm::host
