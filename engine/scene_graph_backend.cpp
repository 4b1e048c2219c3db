#include "engine/scene_graph_backend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

#include "engine/engine_log.h"

namespace qlm {

bool isSoftwareRasterizer(QByteArrayView renderer) {
  // Mesa's classic swrast calls itself "Software Rasterizer"; the gallium ones give their names.
  static constexpr QByteArrayView kNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
  const QByteArray lower = renderer.toByteArray().toLower();
  for (QByteArrayView name : kNames)
    if (lower.contains(name)) return true;
  return false;
}

SceneGraphChoice chooseSceneGraph(const QProcessEnvironment& env, const std::function<OpenGlProbe()>& probe) {
  if (!env.value(QStringLiteral("QT_QUICK_BACKEND")).isEmpty() ||
      !env.value(QStringLiteral("QSG_RHI_BACKEND")).isEmpty())
    return SceneGraphChoice::UserSetting;
  const OpenGlProbe gl = probe();
  return !gl.available || isSoftwareRasterizer(gl.renderer) ? SceneGraphChoice::Software
                                                            : SceneGraphChoice::Hardware;
}

OpenGlProbe probeOpenGl() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  OpenGlProbe probe{true, QByteArray(text ? text : "")};
  context.doneCurrent();
  return probe;
}

bool isOpenGlProbeRun(int argc, char** argv) { return argc == 2 && qstrcmp(argv[1], kOpenGlProbeFlag) == 0; }

int runOpenGlProbe(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const OpenGlProbe probe = probeOpenGl();
  if (!probe.available) return 2;
  std::fwrite(probe.renderer.constData(), 1, size_t(probe.renderer.size()), stdout);
  return 0;
}

OpenGlProbe probeOpenGlApart(const QString& program, int timeoutMs) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // the driver's complaints stay visible
  child.start(program, {QString::fromLatin1(kOpenGlProbeFlag)});
  if (!child.waitForStarted()) return probeOpenGl();
  if (!child.waitForFinished(timeoutMs)) {
    child.kill();
    child.waitForFinished();
    return {};
  }
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return {};
  return {true, child.readAllStandardOutput().trimmed()};
}

void selectSceneGraphBackend() {
  OpenGlProbe seen;
  const SceneGraphChoice choice = chooseSceneGraph(QProcessEnvironment::systemEnvironment(), [&seen] {
    seen = probeOpenGlApart(QCoreApplication::applicationFilePath());
    return seen;
  });
  switch (choice) {
    case SceneGraphChoice::UserSetting:
      qCInfo(engineLog) << "renderer: as QT_QUICK_BACKEND / QSG_RHI_BACKEND ask";
      break;
    case SceneGraphChoice::Hardware:
      qCInfo(engineLog) << "renderer: OpenGL on" << seen.renderer;
      break;
    case SceneGraphChoice::Software:
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      if (seen.available)
        qCInfo(engineLog) << "renderer: software, since OpenGL is rasterised in software by" << seen.renderer;
      else
        qCInfo(engineLog) << "renderer: software, since no OpenGL context can be made";
      break;
  }
}

}  // namespace qlm
