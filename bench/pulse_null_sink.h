#pragma once
// A private PulseAudio daemon with one null sink, and a recording of its monitor, for benchmarks
// that listen to what the player really sends to a sound server. It runs from a folder of its own (socket,
// runtime and config), so it touches no user session and works as root too; the destructor stops it.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <stdexcept>

namespace qlm::bench {

class PulseNullSink {
 public:
  static constexpr const char* kSink = "qlm_bench";

  /// Starts the daemon with a null sink of `rate` Hz, stereo, and points this process's PulseAudio
  /// clients (libmpv's "pulse" output) at it; throws when PulseAudio cannot run.
  explicit PulseNullSink(int rate) {
    const QString runtime = dir_.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(dir_.filePath("daemon.pa"));
    if (!config.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the PulseAudio config");
    config.write(QString("load-module module-null-sink sink_name=%1 rate=%2 channels=2\n"
                         "load-module module-native-protocol-unix auth-anonymous=1 socket=%3\n"
                         "set-default-sink %1\n")
                     .arg(kSink)
                     .arg(rate)
                     .arg(socket())
                     .toUtf8());
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir_.path());
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start("pulseaudio", {"--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--realtime=no", "--high-priority=no", "--log-target=stderr",
                                 "--log-level=error", "-n", "-F", config.fileName()});
    if (!daemon_.waitForStarted(5000)) throw std::runtime_error("pulseaudio did not start");
    for (int i = 0; i < 100; ++i) {
      QProcess info;
      info.start("pactl", {"--server=" + server(), "info"});
      if (info.waitForFinished(2000) && info.exitCode() == 0) {
        qputenv("PULSE_SERVER", server().toUtf8());
        return;
      }
      if (daemon_.state() != QProcess::Running) break;
      QThread::msleep(100);
    }
    stop();
    throw std::runtime_error("pulseaudio did not answer");
  }
  ~PulseNullSink() { stop(); }
  PulseNullSink(const PulseNullSink&) = delete;
  PulseNullSink& operator=(const PulseNullSink&) = delete;

  /// The server address for PULSE_SERVER or "--server".
  QString server() const { return "unix:" + socket(); }
  /// The source that records everything played to the sink.
  QString monitor() const { return QString(kSink) + ".monitor"; }

 private:
  QString socket() const { return dir_.filePath("native"); }
  void stop() {
    qunsetenv("PULSE_SERVER");
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (daemon_.waitForFinished(5000)) return;
    daemon_.kill();
    daemon_.waitForFinished(2000);
  }

  QTemporaryDir dir_;
  QProcess daemon_;
};

/// Starts a sink for one benchmark run; none, with the run marked skipped, when PulseAudio cannot run.
inline std::unique_ptr<PulseNullSink> startSinkFor(benchmark::State& state, int rate) {
  try {
    return std::make_unique<PulseNullSink>(rate);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

/// Records a sink's monitor into a 32-bit float stereo WAV file from construction to `finish`.
class MonitorRecording {
 public:
  MonitorRecording(const PulseNullSink& sink, int rate, const QString& file) {
    recorder_.start("parecord", {"--server=" + sink.server(), "--device=" + sink.monitor(),
                                 "--rate=" + QString::number(rate), "--channels=2", "--format=float32le",
                                 "--file-format=wav", file});
    if (!recorder_.waitForStarted(5000)) throw std::runtime_error("parecord did not start");
    // Nothing plays before the recording's stream delivers (silence) into the file.
    for (int i = 0; i < 100 && QFileInfo(file).size() < 48 * 1024; ++i) QThread::msleep(50);
  }
  ~MonitorRecording() { finish(); }

  /// Stops recording after a short tail, so the last sound reaches the file.
  void finish() {
    if (recorder_.state() == QProcess::NotRunning) return;
    QThread::msleep(300);
    recorder_.terminate();
    recorder_.waitForFinished(5000);
  }

 private:
  QProcess recorder_;
};

}  // namespace qlm::bench
