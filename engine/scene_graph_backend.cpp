#include "engine/scene_graph_backend.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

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

void selectSceneGraphBackend() {
  OpenGlProbe seen;
  const SceneGraphChoice choice = chooseSceneGraph(QProcessEnvironment::systemEnvironment(), [&seen] {
    seen = probeOpenGl();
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
