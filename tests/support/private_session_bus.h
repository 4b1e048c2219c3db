#pragma once
// A D-Bus session bus of the test's own (dbus-daemon on a private socket), so that media-control
// tests never touch the user's session. Programs the test starts (playerctl) find it through
// DBUS_SESSION_BUS_ADDRESS, which it sets while it lives.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace qlm::test {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool isUp() const { return connection_.isConnected(); }
  QDBusConnection connection() const { return connection_; }
  /// Another connection to the bus, as another process would have.
  QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }

  /// Runs `program` with `arguments` against this bus while the event loop goes on (the service
  /// under test answers on it); gives its standard output, trimmed.
  QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

 private:
  QProcess daemon_;
  QString address_;
  QByteArray savedAddress_;
  QDBusConnection connection_{QString()};
};

}  // namespace qlm::test
