#pragma once
// A private PulseAudio daemon with one sink, and a recording of what reaches it, for benchmarks that
// listen to what the player really sends to a sound server. The daemon runs from a folder of its
// own (socket, runtime and config), so it touches no user session and works as root too; the
// destructor stops it.
//
// Two kinds of sink: a null sink, recorded from its monitor with parecord, and a pipe sink, which
// writes what it plays into a FIFO on the system clock. A monitor can miss the first tens of ms of
// a stream that starts on an idle sink (the server rewinds the sink for it, which a monitor cannot
// follow); the pipe sink never rewinds, so its recording holds every sample that was played.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <stdexcept>

#include "audio_tools.h"
#include "child_process.h"

namespace qlm::bench {

class PulseSink {
 public:
  enum class Kind { null, pipe };

  /// Starts the daemon with a stereo sink of `rate` Hz and points this process's PulseAudio clients
  /// (libmpv's "pulse" output) at it; throws when PulseAudio cannot run.
  PulseSink(Kind kind, int rate) : kind_(kind), rate_(rate) {
    const QString runtime = dir_.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(dir_.filePath("daemon.pa"));
    if (!config.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the PulseAudio config");
    const QString sink =
        kind == Kind::null
            ? QString("module-null-sink sink_name=qlm_bench rate=%1 channels=2").arg(rate)
            : QString(
                  "module-pipe-sink sink_name=qlm_bench file=%1 format=float32le rate=%2 channels=2 "
                  "use_system_clock_for_timing=yes")
                  .arg(fifo())
                  .arg(rate);
    config.write(
        QString("load-module %1\nload-module module-native-protocol-unix auth-anonymous=1 socket=%2\n"
                "set-default-sink qlm_bench\n")
            .arg(sink, socket())
            .toUtf8());
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir_.path());
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTheBenchmark(daemon_);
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
  ~PulseSink() { stop(); }
  PulseSink(const PulseSink&) = delete;
  PulseSink& operator=(const PulseSink&) = delete;

  Kind kind() const { return kind_; }
  int rate() const { return rate_; }
  /// The server address for PULSE_SERVER or "--server".
  QString server() const { return "unix:" + socket(); }
  /// The null sink's monitor source.
  QString monitor() const { return "qlm_bench.monitor"; }
  /// The pipe sink's FIFO.
  QString fifo() const { return dir_.filePath("sink.fifo"); }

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

  Kind kind_;
  int rate_;
  QTemporaryDir dir_;
  QProcess daemon_;
};

/// Starts a sink for one benchmark run; none, with the run marked skipped, when PulseAudio cannot run.
inline std::unique_ptr<PulseSink> startSinkFor(benchmark::State& state, PulseSink::Kind kind, int rate) {
  try {
    return std::make_unique<PulseSink>(kind, rate);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

/// Records what reaches a sink, from construction to `finish`, into a 32-bit float stereo WAV file.
class SinkRecording {
 public:
  SinkRecording(const PulseSink& sink, const QString& wav) : sink_(sink), wav_(wav) {
    endWithTheBenchmark(recorder_);
    if (sink.kind() == PulseSink::Kind::null) {
      recorder_.start("parecord", {"--server=" + sink.server(), "--device=" + sink.monitor(),
                                   "--rate=" + QString::number(sink.rate()), "--channels=2",
                                   "--format=float32le", "--file-format=wav", wav});
    } else {
      recorder_.setStandardOutputFile(raw());
      recorder_.start("cat", {sink.fifo()});
    }
    if (!recorder_.waitForStarted(5000)) throw std::runtime_error("the recorder did not start");
    QThread::msleep(500);  // connected before anything plays
  }
  ~SinkRecording() { finish(); }

  /// Stops recording after a short tail, so the last sound reaches the file.
  void finish() {
    if (recorder_.state() == QProcess::NotRunning) return;
    QThread::msleep(300);
    recorder_.terminate();
    recorder_.waitForFinished(5000);
    if (sink_.kind() == PulseSink::Kind::pipe)
      runTool("sox", {"-t", "f32", "-r", QString::number(sink_.rate()), "-c", "2", raw(), wav_});
  }

 private:
  QString raw() const { return wav_ + ".f32"; }

  const PulseSink& sink_;
  QString wav_;
  QProcess recorder_;
};

}  // namespace qlm::bench
