/*
 * Starts a dbus-daemon, reads the address it prints and puts that into the environment, where
 * child processes inherit it. If no address arrives, the environment stays as it was and the
 * connection stays unconnected, so callers check isUp() first.
 */
#include "support/private_session_bus.h"

#include <QDeadlineTimer>
#include <QTest>

namespace qlm::test {

PrivateSessionBus::PrivateSessionBus() : savedAddress_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
  daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!daemon_.waitForStarted(5000)) return;
  // The address counts as arrived only once its whole line can be read; each wait is short so that
  // the deadline is checked in between.
  QDeadlineTimer deadline(5000);
  while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (address_.isEmpty()) return;
  qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
  connection_ = QDBusConnection::connectToBus(address_, QStringLiteral("qlm-test-session"));
}

PrivateSessionBus::~PrivateSessionBus() {
  QDBusConnection::disconnectFromBus(QStringLiteral("qlm-test-session"));
  qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_);
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) daemon_.kill();
    daemon_.waitForFinished(1000);
  }
}

QString PrivateSessionBus::run(const QString& program, const QStringList& arguments, int timeoutMs) {
  QProcess process;
  process.start(program, arguments);
  // Waiting with qWaitFor rather than waitForFinished keeps events flowing, so a service living in
  // this thread can answer the program. On timeout the program is killed and whatever it printed
  // so far is returned.
  if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace qlm::test
