/*
 * Starts curl asynchronously and turns a local event loop until it finishes, fails or the timeout
 * fires, then gathers whatever it printed.
 */
#include "support/curl_runner.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace qlm::test {

CurlResult runCurl(const QStringList& args, int timeoutMs) {
  QProcess curl;
  QEventLoop loop;
  QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&curl, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  curl.start(QStringLiteral("curl"), args);
  loop.exec();
  CurlResult result;
  // Still running means the timer ended the loop; exitCode then keeps its -1, as it does after a
  // crash.
  if (curl.state() != QProcess::NotRunning) {
    curl.kill();
    curl.waitForFinished(2000);
  } else if (curl.exitStatus() == QProcess::NormalExit) {
    result.exitCode = curl.exitCode();
  }
  result.out = curl.readAllStandardOutput();
  result.err = curl.readAllStandardError();
  return result;
}

}  // namespace qlm::test
