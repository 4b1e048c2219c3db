#pragma once
// One start of the whole application, as the host makes it, against throw-away data folders.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QtTest>
#include <memory>

#include "app.h"
#include "core/telemetry/telemetry_config.h"
#include "engine/engine.h"
#include "support/temp_app_env.h"

namespace qlm::test {

/// Writes `bytes` to `path`, making its folder first.
void writeFile(const QString& path, const QByteArray& bytes);

struct AppStart {
  TempAppEnv env;
  Engine engine;
  std::unique_ptr<App> app;
  /// Where the started application sends its usage events: as the host's, unless a test says.
  TelemetryConfig telemetry = TelemetryConfig::fromBuild();

  QString support() const { return env.folders().supportDir(); }
  QString local() const { return env.folders().localDataDir(); }
  QString songs() const { return local() + "/songs"; }

  /// Starts the application; false when start-up neither ran nor failed within 20 s.
  bool run(QStringList arguments = {});
  QString rootSource() const { return const_cast<Engine&>(engine).window().source().toString(); }
  QVariant rootProperty(const char* name) { return engine.root()->property(name); }
};

}  // namespace qlm::test
