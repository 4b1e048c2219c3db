#pragma once
// The choice of Qt Quick's renderer for the whole process, made once before the first window.
//
// Under OpenGL every frame redraws the whole window. On a machine whose OpenGL is a software
// rasteriser (virtual machines, remote desktops, broken drivers: Mesa's llvmpipe, softpipe or
// swrast) that costs whole cores while a small animation runs, so there the player draws with
// Qt Quick's software backend, which repaints only the rectangles that changed. A user's own
// QT_QUICK_BACKEND or QSG_RHI_BACKEND still decides, and the driver is then not even asked.
//
// UI thread; needs the QGuiApplication and must run before any QQuickWindow exists.

#include <QByteArray>
#include <QByteArrayView>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>

namespace qlm {

/// What the OpenGL driver said when asked with a throw-away context.
struct OpenGlProbe {
  bool available = false;   ///< a context could be created and made current
  QByteArray renderer;      ///< its GL_RENDERER text
  QStringList driverFiles;  ///< the files that creating the context loaded, when known
};

enum class SceneGraphChoice {
  UserSetting,  ///< QT_QUICK_BACKEND or QSG_RHI_BACKEND is set: Qt follows it
  Hardware,     ///< Qt's default, OpenGL on a real driver
  Software,     ///< Qt Quick's software backend
};

/// True when `renderer` (a GL_RENDERER text) names one of Mesa's software rasterisers.
bool isSoftwareRasterizer(QByteArrayView renderer);

/// The choice for the environment `env`; `probe` is called only when the environment leaves the
/// choice open. Without a usable OpenGL the software backend is the only one that can draw.
SceneGraphChoice chooseSceneGraph(const QProcessEnvironment& env, const std::function<OpenGlProbe()>& probe);

/// Asks the driver for GL_RENDERER through a context on an offscreen surface, then drops both.
/// The driver stays loaded: a software rasteriser keeps tens of megabytes of its compiler resident.
OpenGlProbe probeOpenGl();

/// The command-line flag that makes the program answer the probe and end (see runOpenGlProbe).
inline constexpr char kOpenGlProbeFlag[] = "--probe-opengl";
/// True when the program was started with kOpenGlProbeFlag alone.
bool isOpenGlProbeRun(int argc, char** argv);
/// The probe's run: prints GL_RENDERER, then on a line each the files that creating the context
/// loaded, and returns 0; or returns 2 when no context can be made.
int runOpenGlProbe(int argc, char** argv);
/// Runs `program` with kOpenGlProbeFlag and reads its answer, so that this process never loads the
/// driver for the question alone. A program that crashes, hangs past `timeoutMs` or finds no
/// context gives "not available"; one that cannot be started leaves the question to probeOpenGl.
OpenGlProbe probeOpenGlApart(const QString& program, int timeoutMs = 10000);
/// The answer remembered in `cacheFile` for `env` and the driver as it is now (see
/// opengl_probe_cache.h); otherwise probeOpenGlApart's, remembered for the next start.
OpenGlProbe probeOpenGlRemembered(const QString& program, const QString& cacheFile,
                                  const QProcessEnvironment& env, int timeoutMs = 10000);

/// Chooses for this process (from its environment and driver, asked by this program run apart,
/// which must answer kOpenGlProbeFlag, or remembered in the cache folder from an earlier start)
/// and applies the choice. Needs the application's organisation and name set.
void selectSceneGraphBackend();

}  // namespace qlm
