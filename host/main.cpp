// quilmera: the process entry. Collects the command line, starts the engine with the application
// library beside the executable, and runs the event loop until the application quits.

#include <QApplication>

#include "engine/engine.h"
#include "engine/scene_graph_backend.h"
#include "host/command_line.h"
#include "host/host_log.h"
#include "host/host_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The names that place the application's data folders, and the version the application reports.
  QCoreApplication::setOrganizationName(QStringLiteral("com.tessaran"));
  QCoreApplication::setApplicationName(QStringLiteral("Quilmera"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QLM_VERSION "+" QLM_BUILD_NUMBER));

  const QList<QByteArray> arguments = qlm::host::collectCommandLineArguments(argc, argv);

  qlm::selectSceneGraphBackend();
  qlm::Engine engine;
  qlm::host::HostWindow window(engine);
  window.open();
  try {
    engine.runApp(arguments);
  } catch (const qlm::EngineError& e) {
    qCCritical(hostLog) << e.what();
    return 1;
  }
  return QApplication::exec();
}
