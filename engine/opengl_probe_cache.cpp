/*
 * Stores a probe's answer as JSON beside the key it was given under and a stamp for each driver
 * file. Reading builds the key and the stamps afresh and compares them with the stored ones; a
 * single difference drops the whole answer. Writing refuses an answer that reading could not check
 * later.
 */
#include "engine/opengl_probe_cache.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

#include "engine/scene_graph_backend.h"

namespace qlm {

namespace {

// The variables that choose the display, the platform or the OpenGL driver.
bool shapesTheDriver(const QString& name) {
  static const QStringList kNames = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DRI_PRIME"};
  // QT_OPENGL has no trailing underscore, so it matches the variable of that name as well as
  // longer ones.
  static const QStringList kPrefixes = {"QT_QPA_", "QT_XCB_",  "QT_WAYLAND_", "QT_OPENGL", "LIBGL_",
                                        "MESA_",   "GALLIUM_", "__GLX_",      "__EGL_",    "EGL_"};
  return kNames.contains(name) || std::any_of(kPrefixes.begin(), kPrefixes.end(),
                                              [&](const QString& p) { return name.startsWith(p); });
}

// Size, modification time and identity of a file; empty when it cannot be measured.
QString stampOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  // Device and inode tell apart a file replaced by another of the same size and time. Size 4096,
  // time 1000 s and 5 ns, device 20 and inode 77 give "4096 1000.5 20:77".
  return QStringLiteral("%1 %2.%3 %4:%5")
      .arg(st.st_size)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec)
      .arg(st.st_dev)
      .arg(st.st_ino);
}

}  // namespace

QByteArray openGlProbeKey(const QProcessEnvironment& env) {
  QStringList names = env.keys();
  names.erase(
      std::remove_if(names.begin(), names.end(), [](const QString& n) { return !shapesTheDriver(n); }),
      names.end());
  // Keys are compared as whole texts, so the order of the names must not vary. With DISPLAY=:0 and
  // PATH set, the key is the Qt line and then "DISPLAY=:0". A variable set to nothing still adds
  // its line, so it differs from an unset one.
  names.sort();
  QByteArray key = "qt " + QByteArray(qVersion());
  for (const QString& name : names) key += '\n' + name.toUtf8() + '=' + env.value(name).toUtf8();
  return key;
}

std::optional<OpenGlProbe> rememberedOpenGlProbe(const QString& file, const QProcessEnvironment& env) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonObject kept = QJsonDocument::fromJson(in.readAll()).object();
  // A damaged file parses to an empty object, whose empty key cannot match, since a real key
  // begins with "qt ".
  if (kept.value("key").toString().toUtf8() != openGlProbeKey(env)) return std::nullopt;
  const QJsonArray files = kept.value("files").toArray();
  if (files.isEmpty()) return std::nullopt;
  OpenGlProbe probe{true, kept.value("renderer").toString().toUtf8(), {}};
  for (const QJsonValue& f : files) {
    const QString path = f.toObject().value("path").toString();
    const QString stamp = stampOf(path);
    // The empty test comes first: a vanished file and an entry without a stamp would otherwise
    // compare as equal.
    if (stamp.isEmpty() || stamp != f.toObject().value("stamp").toString()) return std::nullopt;
    probe.driverFiles.append(path);
  }
  return probe;
}

bool rememberOpenGlProbe(const QString& file, const QProcessEnvironment& env, const OpenGlProbe& probe) {
  if (!probe.available || probe.driverFiles.isEmpty()) return false;
  QJsonArray files;
  for (const QString& path : probe.driverFiles) {
    const QString stamp = stampOf(path);
    if (stamp.isEmpty()) return false;  // gone already: nothing would tell its change
    files.append(QJsonObject{{"path", path}, {"stamp", stamp}});
  }
  const QJsonObject kept{{"key", QString::fromUtf8(openGlProbeKey(env))},
                         {"renderer", QString::fromUtf8(probe.renderer)},
                         {"files", files}};
  // The folder may not exist yet, and QSaveFile does not create it.
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  QSaveFile out(file);
  // Until commit() succeeds the previous file stays in place, so a failed write does not damage
  // it.
  return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(kept).toJson()) >= 0 && out.commit();
}

}  // namespace qlm
