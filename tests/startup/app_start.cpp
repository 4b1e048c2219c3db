/*
 * Writes test files and starts the application, running the event loop until start-up has left its
 * starting phase, whether it succeeded or failed.
 */
#include "app_start.h"

namespace qlm::test {

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

bool AppStart::run(QStringList arguments) {
  app = std::make_unique<App>(engine, std::move(arguments), env.folders(), telemetry);
  app->start();
  return QTest::qWaitFor([&] { return app->phase() != App::Phase::starting; }, 20000);
}

}  // namespace qlm::test
