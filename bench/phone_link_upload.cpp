// Phone link's upload figure: 200 songs (every accepted format, 1 to 5 MB, tagged with covers, as
// bench_import_pipeline makes them) uploaded by a phone (four curl processes, one request per
// song, over keep-alive), timed from the last answer of the upload (the last byte is in) to the
// last song in the library; against the import of the same folder dropped on the window (the
// scan of bench_import_pipeline), in the same run. The upload's time includes the 1.5 s that
// phone link gathers a burst of uploads before one import; the figure without it is reported too.
//
// QLM_BENCH_UPLOAD_FILES sets the number of songs (200).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench_songs.h"
#include "phone_link_rig.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm;

constexpr int kPhoneConnections = 4;

// One curl per connection, each sending its share of the songs one request after the other.
bool uploadAll(bench::PhoneLinkRig& rig, const QStringList& songs) {
  QList<QStringList> commands(kPhoneConnections);
  for (qsizetype i = 0; i < songs.size(); ++i) {
    QStringList& args = commands[i % kPhoneConnections];
    if (!args.isEmpty()) args << "--next";
    args << "-sS"
         << "-f"
         << "-o"
         << "/dev/null"
         << "-H"
         << "X-QLM-Key: " + rig.key() << "-F"
         << "file=@" + songs[i] << rig.url("/v1/upload");
  }
  QEventLoop loop;
  int left = kPhoneConnections;
  bool ok = true;
  for (const QStringList& args : commands) {
    auto* curl = new QProcess(&loop);
    QObject::connect(curl, &QProcess::finished, &loop, [&, curl] {
      ok = ok && curl->exitStatus() == QProcess::NormalExit && curl->exitCode() == 0;
      if (--left == 0) loop.quit();
    });
    curl->start("curl", args);
  }
  loop.exec();
  return ok;
}

void BM_PhoneLinkUploadVersusDrop(benchmark::State& state) {
  const int count = bench::positiveFromEnv("QLM_BENCH_UPLOAD_FILES", 200);
  QTemporaryDir work;
  const QString cover = bench::writeStandInCover(work.path(), 120 * 1024);
  QDir().mkpath(work.filePath("bases"));
  const QStringList bases = bench::makeBaseFiles(work.filePath("bases"), cover);
  const QString dropped = work.filePath("dropped"), phone = work.filePath("phone");
  if (bases.isEmpty() || !bench::fillFolder(dropped, bases, count) ||
      !bench::fillFolder(phone, bases, count)) {
    state.SkipWithError("could not generate the songs");
    return;
  }
  QStringList songs;
  for (const QString& name : QDir(phone).entryList(QDir::Files)) songs << QDir(phone).filePath(name);
  bench::run("sh", {"-c", "cat \"$0\"/* \"$1\"/* > /dev/null", dropped, phone});

  for (auto _ : state) {
    double dropSeconds = 0;
    {
      bench::settleDisk();
      bench::PhoneLinkRig rig(0);
      QElapsedTimer t;
      t.start();
      QCoro::waitFor(rig.scan->scanPaths({dropped}, QStringLiteral("drop")));
      dropSeconds = t.nsecsElapsed() / 1e9;
      if (rig.libraryCount() != count) {
        state.SkipWithError("the dropped folder was not imported whole");
        return;
      }
    }
    bench::settleDisk();
    bench::PhoneLinkRig rig(0);
    if (!rig.hello() || !uploadAll(rig, songs)) {
      state.SkipWithError("an upload failed");
      return;
    }
    QElapsedTimer t;
    t.start();
    while (rig.libraryCount() < count && t.elapsed() < 600'000) bench::serveFor(5);
    const double uploadSeconds = t.nsecsElapsed() / 1e9;
    if (rig.libraryCount() != count) {
      state.SkipWithError("not every uploaded song was imported");
      return;
    }
    const double gathering = LinkImporter::importDelayMs / 1000.0;
    state.SetIterationTime(uploadSeconds);
    state.counters["files"] = count;
    state.counters["drop_import_s"] = dropSeconds;
    state.counters["last_byte_to_imported_s"] = uploadSeconds;
    state.counters["upload_over_drop"] = uploadSeconds / dropSeconds;
    state.counters["upload_over_drop_without_gathering"] = (uploadSeconds - gathering) / dropSeconds;
  }
}

}  // namespace

BENCHMARK(BM_PhoneLinkUploadVersusDrop)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
