#pragma once
// The real program under a virtual X server, for benchmarks of the whole player: an Xvfb of its
// own, the host started against given data folders, input through xdotool, and the process's
// CPU time, context switches and resident size read from /proc.

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>

#include "child_process.h"

namespace qlm::bench {

/// A private X server ("Xvfb -displayfd"), stopped when this goes.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const QString& screen = QStringLiteral("1600x1000x24")) {
    endWithTheBenchmark(server_);
    server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(10000))
      number += server_.readAllStandardOutput();
    if (!number.contains('\n')) throw std::runtime_error("Xvfb did not start");
    name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  }
  ~VirtualDisplay() {
    server_.terminate();
    server_.waitForFinished(5000);
  }
  QString name() const { return name_; }
  /// The X server's process, whose CPU is what drawing the program's windows costs it.
  qint64 pid() const { return server_.processId(); }

 private:
  QProcess server_;
  QString name_;
};

/// CPU seconds (user and system, every thread) of a running process.
inline double cpuSecondsOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // Fields after the command name, which is in parentheses and may hold blanks.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 12 ? (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK))
                            : 0;
}

/// Context switches so far of each thread of a process, by thread id: each is a wake-up or a
/// preemption.
inline QMap<QString, qint64> contextSwitchesOf(qint64 pid) {
  QMap<QString, qint64> threads;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tasks.filePath(task + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches") || line.startsWith("nonvoluntary_ctxt_switches"))
        threads[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  }
  return threads;
}

/// The context switches between two readings; a thread that ended in between is not counted.
inline qint64 switchesBetween(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after) {
  qint64 total = 0;
  for (auto it = after.begin(); it != after.end(); ++it) total += it.value() - before.value(it.key(), 0);
  return total;
}

inline double residentMiBOf(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

/// The player's host program on `display`, with its data in `dataDir` ("roaming" and "local"),
/// no sound device, and the host's and engine's log lines collected. Its runtime folder, where
/// its single-instance socket lives, is a short private folder of its own in /tmp: one under a
/// deep TMPDIR leaves no room in a socket's path (108 bytes), and a second start could not
/// reach it. `extraEnv` adds variables
/// (QSG_RHI_BACKEND=opengl forces OpenGL); a QT_QUICK_BACKEND of the caller's is dropped.
class PlayerProcess {
 public:
  PlayerProcess(const QString& display, const QString& dataDir, const QStringList& extraEnv = {})
      : dataDir_(dataDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.remove(QStringLiteral("QSG_RHI_BACKEND"));
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("APPDATA", QDir(dataDir).filePath("roaming"));
    env.insert("LOCALAPPDATA", QDir(dataDir).filePath("local"));
    if (!runtimeDir_.isValid()) throw std::runtime_error("no runtime folder for the player");
    env.insert("XDG_RUNTIME_DIR", runtimeDir_.path());
    env.insert("QLM_AUDIO_OUTPUT", "null");
    env.insert("QT_LOGGING_RULES", "qlm.host.info=true;qlm.engine.info=true");
    for (const QString& variable : extraEnv)
      env.insert(variable.section('=', 0, 0), variable.section('=', 1, -1));  // a value may hold '='
    env_ = env;
    // A data folder used before holds an older run's log: this run's lines are those after it.
    struct stat older {};
    if (::stat(QFile::encodeName(logPath()).constData(), &older) == 0) {
      olderLog_ = older.st_ino;
      olderLogSize_ = older.st_size;
    }
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheBenchmark(process_);
    process_.start(programDir() + QStringLiteral("/quilmera"), {});
    if (!process_.waitForStarted()) throw std::runtime_error(process_.errorString().toStdString());
    QDeadlineTimer deadline(60000);
    while (!output_.contains("first frame drawn") && !deadline.hasExpired() &&
           process_.state() == QProcess::Running) {
      process_.waitForReadyRead(200);
      output_ += process_.readAll();
    }
    if (!output_.contains("first frame drawn"))
      throw std::runtime_error("no first frame: " + output_.right(600).toStdString());
  }
  ~PlayerProcess() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished();
  }

  /// Where the program is taken from: QLM_BENCH_PROGRAM_DIR (another build, for a before and
  /// after), else beside the benchmark.
  static QString programDir() {
    const QString dir = qEnvironmentVariable("QLM_BENCH_PROGRAM_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
  }

  qint64 pid() const { return process_.processId(); }

  /// Starts the program a second time with `arguments`, as a desktop's "Open with" does, and
  /// waits until it exits (it hands its files to this one); its exit code, -1 when it crashed.
  int startAgainWith(const QStringList& arguments) const {
    QProcess second;
    second.setProcessEnvironment(env_);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    endWithTheBenchmark(second);
    second.start(programDir() + QStringLiteral("/quilmera"), arguments);
    if (!second.waitForFinished(60000) || second.exitStatus() != QProcess::NormalExit) return -1;
    return second.exitCode();
  }
  /// Collects what the program prints for up to `ms`, so that a program that prints much never
  /// waits for the benchmark to read it.
  void collectOutputFor(int ms) {
    process_.waitForReadyRead(ms);
    output_ += process_.readAll();
  }

  /// Everything the program printed so far.
  QByteArray output() {
    output_ += process_.readAll();
    return output_;
  }

  /// What this run of the program wrote to its playback log so far ("playing", "paused", opened
  /// files, engine warnings).
  QString playbackLog() const {
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly)) return {};
    // The program moves a large log aside as it starts and begins a new file.
    struct stat now {};
    if (::fstat(log.handle(), &now) == 0 && now.st_ino == olderLog_) log.seek(olderLogSize_);
    return QString::fromUtf8(log.readAll());
  }

  /// Whether the playback log's last play or pause line says "playing".
  bool isPlaying() const {
    const QString log = playbackLog();
    return log.lastIndexOf(QStringLiteral(" playing\n")) > log.lastIndexOf(QStringLiteral(" paused\n"));
  }

 private:
  QString logPath() const {
    return QDir(dataDir_).filePath(QStringLiteral("local/com.tessaran/Quilmera/logs/player.log"));
  }

  QString dataDir_;
  ino_t olderLog_ = 0;
  qint64 olderLogSize_ = 0;
  QTemporaryDir runtimeDir_{QStringLiteral("/tmp/qlm-run-XXXXXX")};  // made 0700
  QProcessEnvironment env_;
  QProcess process_;
  QByteArray output_;
};

/// The environment of a player of its own for a start benchmark: its data folders and cache in
/// `dataDir` (with no other player to hand over to), no sound device, the host's and the library's
/// log lines, and either the virtual X server `display` with the renderer left for the program to
/// choose, or (no display given) offscreen with Qt Quick's software renderer.
inline QProcessEnvironment startEnvironment(const QString& dataDir, const VirtualDisplay* display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("APPDATA", QDir(dataDir).filePath("roaming"));
  env.insert("LOCALAPPDATA", QDir(dataDir).filePath("local"));
  env.insert("XDG_CACHE_HOME", QDir(dataDir).filePath("cache"));
  // A player of its own, not a second start that hands over to one running elsewhere.
  env.insert("XDG_RUNTIME_DIR", dataDir);
  env.insert("QLM_AUDIO_OUTPUT", "null");
  env.insert("QT_LOGGING_RULES", "qlm.host.info=true;qlm.library.info=true");
  if (display) {
    env.insert("DISPLAY", display->name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("QT_QUICK_BACKEND");
    env.remove("QSG_RHI_BACKEND");
  } else {
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
  }
  return env;
}

/// Runs xdotool on `display` with `arguments` and waits for it.
inline void xdotool(const QString& display, const QStringList& arguments) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
    throw std::runtime_error("xdotool " + arguments.join(' ').toStdString() + " failed");
}

/// A left click at coordinates of the player's window, wherever it was placed.
inline void clickInWindow(const QString& display, int x, int y) {
  xdotool(display, {"search", "--onlyvisible", "--name", "Quilmera", "mousemove", "--window", "%1",
                    QString::number(x), QString::number(y), "sleep", "0.2", "click", "1"});
}

/// The first row of the track list, in the window's coordinates.
constexpr int kFirstRowX = 690, kFirstRowY = 150;

/// Another program's window over the whole screen of `display` (ImageMagick's viewer showing a
/// plain grey picture), closed when this goes.
class CoveringWindow {
 public:
  explicit CoveringWindow(const QString& display, const QString& size = QStringLiteral("1600x1000")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    viewer_.setProcessEnvironment(env);
    endWithTheBenchmark(viewer_);
    viewer_.start(QStringLiteral("display"), {"-size", size, "-geometry", "+0+0", "xc:gray"});
    if (!viewer_.waitForStarted()) throw std::runtime_error("display did not start");
    xdotool(display, {"search", "--sync", "--onlyvisible", "--class", "Display"});
  }
  ~CoveringWindow() {
    viewer_.kill();
    viewer_.waitForFinished();
  }

 private:
  QProcess viewer_;
};

/// Waits `ms` without holding the CPU (the benchmark's own process must not count).
inline void idleFor(int ms) { QThread::msleep(ms); }

/// The CPU seconds that the mpv command spends playing `files` one after the other without a gap
/// (no sound device), over `seconds` after a warm-up of `warmUpMs`.
inline double mpvCpuSeconds(const QStringList& files, int warmUpMs, int seconds) {
  QProcess mpv;
  endWithTheBenchmark(mpv);
  mpv.start(
      "mpv",
      QStringList{"--no-video", "--ao=null", "--no-config", "--really-quiet", "--gapless-audio=yes"} + files);
  mpv.waitForStarted();
  idleFor(warmUpMs);
  const double before = cpuSecondsOf(mpv.processId());
  idleFor(seconds * 1000);
  const double cpu = cpuSecondsOf(mpv.processId()) - before;
  mpv.kill();
  mpv.waitForFinished();
  return cpu;
}

}  // namespace qlm::bench
