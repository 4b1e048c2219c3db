// The application library's entry point, called by the engine once it has loaded the library.

#include <QStringList>

#include "app.h"
#include "core/utils/log_categories.h"
#include "engine/app_entry_point.h"
#include "engine/engine.h"

extern "C" Q_DECL_EXPORT void qlm_app_main(qlm::Engine* engine, int argc, const char* const* argv) {
  try {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromUtf8(argv[i]));
    // The application lives as long as the engine, which lives until the process ends.
    auto* app = new qlm::App(*engine, std::move(arguments), qlm::AppFolders::fromEnvironment(),
                             qlm::TelemetryConfig::fromBuild(), engine);
    app->start();
  } catch (const std::exception& e) {
    qCCritical(qlm::lcStartup).noquote() << "startup: the application could not start:" << e.what();
  }
}
