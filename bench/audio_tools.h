#pragma once
// Helpers the audio benchmarks share: making tones and measuring captures with sox, and waiting on
// the benchmark's event loop.

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace qlm::bench {

/// Runs a command line tool and returns what it printed; throws when it fails.
inline QString runTool(const QString& program, const QStringList& args, int timeoutMs = 120000) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error(
        (program + " " + args.join(' ') + ": " + p.readAllStandardError()).toStdString());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

/// Writes a stereo sine tone of exactly `samples` sample frames at `rate` Hz, 16 bits.
inline void makeTone(const QString& file, qint64 samples, int frequency, int rate = 44100) {
  // The rate goes before "-n": the generator then makes the samples at that rate (not at 48 kHz,
  // resampled into the file).
  runTool("sox", {"-r", QString::number(rate), "-n", "-c", "2", "-b", "16", file, "synth",
                  QString::number(samples) + "s", "sine", QString::number(frequency), "vol", "0.5"});
}

/// How long a playback benchmark plays: QLM_BENCH_SECONDS when above 0, else `fallback`.
inline int playedSeconds(int fallback) {
  const int seconds = qEnvironmentVariableIntValue("QLM_BENCH_SECONDS");
  return seconds > 0 ? seconds : fallback;
}

/// Writes `seconds` of stereo pink noise at 44.1 kHz, 16 bits, as a FLAC (by its extension).
inline void makePinkNoise(const QString& file, int seconds) {
  runTool("sox", {"-r", "44100", "-n", "-c", "2", "-b", "16", file, "synth", QString::number(seconds),
                  "pinknoise", "vol", "0.3"});
}

/// The number of sample frames of an audio file, as soxi counts them.
inline qint64 sampleCount(const QString& file) { return runTool("soxi", {"-s", file}).toLongLong(); }
inline int sampleRate(const QString& file) { return runTool("soxi", {"-r", file}).toInt(); }

/// The first channel of an audio file as 32-bit float samples (`scratch` is a file sox may write).
inline std::vector<float> firstChannel(const QString& file, const QString& scratch) {
  runTool("sox", {file, "-t", "f32", "-c", "1", scratch, "remix", "1"});
  QFile f(scratch);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + scratch.toStdString());
  const QByteArray bytes = f.readAll();
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
  return samples;
}

/// Spins the event loop until `ready` holds or `timeoutMs` passed; returns whether it holds.
template <class Predicate>
bool waitUntil(Predicate ready, int timeoutMs) {
  QEventLoop loop;
  QTimer poll, limit;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (ready()) loop.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(10);
  limit.start(timeoutMs);
  if (!ready()) loop.exec();
  return ready();
}

}  // namespace qlm::bench
