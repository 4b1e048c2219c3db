/*
 * Decides whether Qt Quick draws through OpenGL or in software, and applies the decision. The
 * environment is looked at first, then a remembered answer, then a child run of the same program
 * that creates a context and prints what it found. The child's output is the contract between
 * runOpenGlProbe and probeOpenGlApart: the renderer on the first line, then one library path on
 * each line. Only when the child cannot be started is the driver asked inside this process.
 */
#include "engine/scene_graph_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QStandardPaths>
#include <cstdio>

#include "engine/engine_log.h"
#include "engine/opengl_probe_cache.h"

namespace qlm {

namespace {

// The shared libraries mapped into this process now (/proc/self/maps). Other mapped files (device
// nodes, a shader cache) change without the driver changing.
QSet<QString> loadedLibraries() {
  // A set, because one library is usually mapped in several segments, each with its own line.
  QSet<QString> files;
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype path = line.indexOf(" /");
    // Anonymous mappings and entries such as [heap] have no path. A deleted file could not be
    // stamped by the cache.
    if (path < 0 || line.endsWith(" (deleted)")) continue;
    const QByteArray file = line.mid(path + 1);
    // Accepts both "libGL.so" and "libGL.so.1".
    if (file.endsWith(".so") || file.contains(".so.")) files.insert(QFile::decodeName(file));
  }
  return files;
}

}  // namespace

bool isSoftwareRasterizer(QByteArrayView renderer) {
  // Mesa's classic swrast calls itself "Software Rasterizer"; the gallium ones give their names.
  static constexpr QByteArrayView kNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
  // Lower-cased to match kNames, and searched rather than compared because drivers add details
  // after the name: "llvmpipe (LLVM, 256 bits)" still counts.
  const QByteArray lower = renderer.toByteArray().toLower();
  for (QByteArrayView name : kNames)
    if (lower.contains(name)) return true;
  return false;
}

SceneGraphChoice chooseSceneGraph(const QProcessEnvironment& env, const std::function<OpenGlProbe()>& probe) {
  // A variable set to an empty text counts as unset.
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
  // The surface takes the format the context really got, so that the two fit together in
  // makeCurrent.
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  // Copies the text while the context is still current, since the driver owns it. A null text
  // gives an available probe with an empty renderer, which chooseSceneGraph takes as hardware.
  OpenGlProbe probe{true, QByteArray(text ? text : ""), {}};
  context.doneCurrent();
  return probe;
}

bool isOpenGlProbeRun(int argc, char** argv) { return argc == 2 && qstrcmp(argv[1], kOpenGlProbeFlag) == 0; }

int runOpenGlProbe(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  // Taken after the application object exists, so that libraries loaded by Qt's platform start-up
  // are left out of the difference.
  const QSet<QString> before = loadedLibraries();
  const OpenGlProbe probe = probeOpenGl();
  if (!probe.available) return 2;
  // probeOpenGl has already dropped its context here, so this finds the libraries that stay mapped
  // afterwards. Sorting gives the set a steady order.
  QStringList loaded = (loadedLibraries() - before).values();
  loaded.sort();
  QByteArray answer = probe.renderer;
  for (const QString& file : loaded) answer += '\n' + QFile::encodeName(file);
  std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
  return 0;
}

OpenGlProbe probeOpenGlApart(const QString& program, int timeoutMs) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // the driver's complaints stay visible
  child.start(program, {QString::fromLatin1(kOpenGlProbeFlag)});
  // No child means no answer from outside, so the driver is loaded into this process after all.
  if (!child.waitForStarted()) return probeOpenGl();
  if (!child.waitForFinished(timeoutMs)) {
    child.kill();
    // Waits for the killed child to end, so that the QProcess is not destroyed while it still
    // runs.
    child.waitForFinished();
    return {};
  }
  // Covers a crash as well as the exit code 2 of a run without a context.
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return {};
  const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
  OpenGlProbe probe{true, lines.value(0).trimmed(), {}};
  // Other lines, such as an empty last one, are skipped. The output "llvmpipe", then
  // "/usr/lib/libx.so", gives that renderer and one driver file.
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].startsWith('/')) probe.driverFiles.append(QFile::decodeName(lines[i]));
  return probe;
}

OpenGlProbe probeOpenGlRemembered(const QString& program, const QString& cacheFile,
                                  const QProcessEnvironment& env, int timeoutMs) {
  if (std::optional<OpenGlProbe> kept = rememberedOpenGlProbe(cacheFile, env)) {
    qCInfo(engineLog) << "renderer: the driver's answer is remembered from an earlier start";
    return *kept;
  }
  const OpenGlProbe probe = probeOpenGlApart(program, timeoutMs);
  // The result is ignored on purpose: when nothing could be kept, the next start merely probes
  // again.
  rememberOpenGlProbe(cacheFile, env, probe);
  return probe;
}

void selectSceneGraphBackend() {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Filled by the lambda so that the log lines below can name the renderer. It keeps its defaults
  // when the environment decides, and that case does not read it.
  OpenGlProbe seen;
  const SceneGraphChoice choice = chooseSceneGraph(env, [&] {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The child is this same program, so its start-up must handle the flag before it gets here;
    // otherwise the child could start a child of its own.
    seen = probeOpenGlRemembered(QCoreApplication::applicationFilePath(), cache + "/opengl-probe.json", env);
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
      // The hardware case sets nothing and leaves Qt its default; only this one overrides it.
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      if (seen.available)
        qCInfo(engineLog) << "renderer: software, since OpenGL is rasterised in software by" << seen.renderer;
      else
        qCInfo(engineLog) << "renderer: software, since no OpenGL context can be made";
      break;
  }
}

}  // namespace qlm
