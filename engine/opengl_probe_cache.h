#pragma once
// The OpenGL probe's answer, kept from one start to the next so that a start does not pay for a
// run of the probe while nothing about the driver has changed.
//
// An answer is kept with what it depends on: the Qt version, the variables that choose the
// display, the platform or the driver (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM, LIBGL_*,
// MESA_*, GALLIUM_*, __GLX_*, __EGL_* and the like), and the files that creating the context
// loaded (the driver's libraries, each with its size, time and inode, so an upgrade of the driver
// shows). It serves only while all of them are the same. Only a driver's plain answer is kept,
// never a crash, a hang or a missing context: those are asked again at the next start.
//
// Any thread; the file is written whole (a new file renamed over the old one) and a damaged or
// unreadable one counts as no answer.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

struct OpenGlProbe;

/// The variables and versions an answer depends on, as one text.
QByteArray openGlProbeKey(const QProcessEnvironment& env);

/// The answer kept in `file` when it was given under `env` and every driver file it names is
/// still the same; none otherwise.
std::optional<OpenGlProbe> rememberedOpenGlProbe(const QString& file, const QProcessEnvironment& env);

/// Keeps `probe` in `file` for the next start, when it is an available context whose driver files
/// are known; false when it is not kept (not such an answer, or the file cannot be written).
bool rememberOpenGlProbe(const QString& file, const QProcessEnvironment& env, const OpenGlProbe& probe);

}  // namespace qlm
