// The backup writer's figures, both against Info-ZIP's `zip -0 -e` of the same files in the same
// run (stored, encrypted with the same cipher, then flushed to disk as our writer does):
//
//  BM_WriterVersusInfoZip: generated songs (QLM_BENCH_BACKUP_FILES files of QLM_BENCH_BACKUP_MB
//  megabytes, 200 x 3 by default) written into one archive; the time ratio and the writer's peak
//  resident memory.
//  BM_Zip64ArchiveAcceptedByPeers: an archive above 4 GiB, so that its last entries and its
//  central directory lie beyond the 32-bit offsets; `7z t` and `unzip -t` must accept it.
//
// Everything is generated in a temporary folder that is removed at the end.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "features/backup/zip/backup_password.h"
#include "features/backup/zip/zip_crypto_writer.h"
#include "qt_benchmark_main.h"

namespace {

int run(const QString& program, const QStringList& args, QString workingDir = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.setStandardOutputFile(QProcess::nullDevice());
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) return -1;
  return p.exitCode();
}

int envInt(const char* name, int fallback) {
  return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

QString password() { return QString::fromLatin1(qlm::backupPassword()); }

/// `count` files of random bytes (songs do not compress) in `folder`.
QStringList makeSongs(const QString& folder, int count, qint64 bytes) {
  QDir().mkpath(folder);
  std::mt19937_64 random(42);
  QByteArray buffer(bytes, '\0');
  QStringList names;
  for (int i = 0; i < count; ++i) {
    for (qsizetype at = 0; at + 8 <= buffer.size(); at += 8) {
      const quint64 value = random();
      memcpy(buffer.data() + at, &value, 8);
    }
    const QString name = QString("song_%1.mp3").arg(i, 5, 10, QChar('0'));
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer) != buffer.size()) return {};
    names << name;
  }
  return names;
}

double secondsOf(const std::function<bool()>& work) {
  QElapsedTimer t;
  t.start();
  return work() ? t.nsecsElapsed() / 1e9 : -1;
}

bool writeArchive(const QString& archive, const QString& folder, const QStringList& names) {
  try {
    qlm::ZipCryptoWriter writer(archive);
    for (const QString& name : names) writer.addFile("songs/" + name, QDir(folder).filePath(name));
    writer.close();
    return true;
  } catch (const std::exception& error) {
    qWarning("%s", error.what());
    return false;
  }
}

double peakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_WriterVersusInfoZip(benchmark::State& state) {
  const int count = envInt("QLM_BENCH_BACKUP_FILES", 200);
  const qint64 bytes = qint64(envInt("QLM_BENCH_BACKUP_MB", 3)) * 1024 * 1024;
  QTemporaryDir work;
  const QString songs = work.filePath("songs");
  const QStringList names = makeSongs(songs, count, bytes);
  if (names.isEmpty()) return state.SkipWithError("could not generate the songs");
  const double rssBefore = peakResidentMb();
  for (auto _ : state) {
    run("sync", {});
    const double infoZip = secondsOf([&] {
      const QString out = work.filePath("infozip.zip");
      return run("zip", {"-0", "-e", "-q", "-r", "-P", password(), out, "songs"}, work.path()) == 0 &&
             run("sync", {out}) == 0;
    });
    run("sync", {});
    const double ours = secondsOf([&] { return writeArchive(work.filePath("ours.qlm"), songs, names); });
    if (infoZip < 0 || ours < 0) return state.SkipWithError("an archive could not be written");
    state.SetIterationTime(ours);
    state.counters["files"] = count;
    state.counters["infozip_s"] = infoZip;
    state.counters["writer_s"] = ours;
    state.counters["writer_over_infozip"] = ours / infoZip;
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.counters["peak_rss_before_mb"] = rssBefore;
    QFile::remove(work.filePath("infozip.zip"));
    QFile::remove(work.filePath("ours.qlm"));
  }
}
BENCHMARK(BM_WriterVersusInfoZip)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_Zip64ArchiveAcceptedByPeers(benchmark::State& state) {
  QTemporaryDir work;
  // Three sparse files of 1.5 GB (fast to read: holes) and a small one that lands past 4 GiB.
  QStringList names;
  for (int i = 0; i < 3; ++i) {
    QFile file(work.filePath(QString("big_%1.wav").arg(i)));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(1500LL * 1000 * 1000))
      return state.SkipWithError("no room");
    names << file.fileName().section('/', -1);
  }
  QFile small(work.filePath("small.mp3"));
  small.open(QIODevice::WriteOnly);
  small.write("the last entry, beyond 4 GiB");
  small.close();
  names << "small.mp3";
  for (auto _ : state) {
    const QString archive = work.filePath("large.qlm");
    const double writing = secondsOf([&] { return writeArchive(archive, work.path(), names); });
    const qint64 size = QFileInfo(archive).size();
    const double sevenZip = secondsOf([&] { return run("7z", {"t", "-p" + password(), archive}) == 0; });
    const double unzip = secondsOf([&] { return run("unzip", {"-P", password(), "-tq", archive}) == 0; });
    state.SetIterationTime(writing);
    state.counters["archive_gib"] = size / double(1LL << 30);
    state.counters["writer_s"] = writing;
    state.counters["7z_accepts"] = sevenZip >= 0;
    state.counters["unzip_accepts"] = unzip >= 0;
    if (size <= 0xFFFFFFFFLL || sevenZip < 0 || unzip < 0) state.SkipWithError("a peer refused the archive");
  }
}
BENCHMARK(BM_Zip64ArchiveAcceptedByPeers)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
