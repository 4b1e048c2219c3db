// Downloading 50 songs from a fake drive on loopback through the cloud download queue (three at a
// time, each written to its ".part" file, checked against its announced length and renamed),
// against curl fetching the same 50 files three at a time (--parallel --parallel-max 3) with the
// same access token, in one run. The fake Box drive answers on a thread of its own; the songs are
// QLM_BENCH_SONG_MB large (4 by default). The ratio of the two times is the figure: at most 1.3.
// The library import that follows a download is not part of it (it has a benchmark of its own).

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include "core/storage/app_storage.h"
#include "drive_server_thread.h"
#include "features/import/cloud/accounts_rig.h"
#include "features/import/cloud/cloud_downloads.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm;

constexpr int kSongs = 50;

QString contentPath(int song) { return QStringLiteral("/box-api/2.0/files/%1/content").arg(1000 + song); }

QList<CloudEntry> songEntries(qint64 size) {
  QList<CloudEntry> entries;
  for (int i = 0; i < kSongs; ++i)
    entries.append(CloudEntry{QString::number(1000 + i), QStringLiteral("Song %1.mp3").arg(i), false, size});
  return entries;
}

bool allFinished(const CloudDownloads& queue) {
  if (queue.keys().size() != kSongs) return false;
  return std::all_of(queue.keys().begin(), queue.keys().end(), [&](const QString& key) {
    return queue.find(key)->phase == CloudDownloadPhase::finished;
  });
}

bool anyFailed(const CloudDownloads& queue) {
  return std::any_of(queue.keys().begin(), queue.keys().end(), [&](const QString& key) {
    return queue.find(key)->phase == CloudDownloadPhase::failed;
  });
}

// The queue's time for all 50, in seconds; negative when one failed.
double downloadWithQueue(const QUrl& base, qint64 songSize) {
  test::AccountsRig rig;
  rig.drives = CloudDriveFactory{CloudHosts::at(base), test::identityOf};
  rig.store.entries = {{"cloud_box", test::sessionJson("AT")}};
  const std::unique_ptr<CloudAccountsController> accounts = rig.start();
  QTemporaryDir storageDir;
  AppStorage storage(storageDir.path());
  CloudDownloadController queue({*accounts, rig.net.http, storage, rig.net.clock,
                                 [](QStringList, std::function<bool()>) -> Task<> { co_return; }});
  QEventLoop loop;
  QObject::connect(&queue, &CloudDownloadController::stateChanged, &loop, [&] {
    if (allFinished(queue.state()) || anyFailed(queue.state())) loop.quit();
  });
  QElapsedTimer took;
  took.start();
  queue.enqueue(CloudDriveId::box, songEntries(songSize));
  loop.exec();
  const double seconds = took.nsecsElapsed() / 1e9;
  return allFinished(queue.state()) ? seconds : -1;
}

// curl's time for the same 50, in seconds; negative when it failed.
double downloadWithCurl(const QUrl& base) {
  QTemporaryDir into;
  QStringList args{
      "--silent", "--fail", "--parallel", "--parallel-max", "3", "-H", "Authorization: Bearer AT"};
  for (int i = 0; i < kSongs; ++i)
    args << base.toString() + contentPath(i) << "-o" << into.filePath(QStringLiteral("song%1.mp3").arg(i));
  QProcess curl;
  QElapsedTimer took;
  took.start();
  curl.start("curl", args);
  curl.waitForFinished(-1);
  const double seconds = took.nsecsElapsed() / 1e9;
  return curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0 ? seconds : -1;
}

void BM_CloudQueueAgainstCurl(benchmark::State& state) {
  const qint64 songSize =
      (qEnvironmentVariableIsSet("QLM_BENCH_SONG_MB") ? qEnvironmentVariableIntValue("QLM_BENCH_SONG_MB")
                                                      : 4) *
      1024LL * 1024;
  bench::DriveServerThread drive;
  const QByteArray song(songSize, 'a');
  drive.run([&](test::FakeWebServer& server) {
    for (int i = 0; i < kSongs; ++i)
      server.route("GET", contentPath(i),
                   [&song](const test::WebRequest&) { return test::WebAnswer::text(song); });
  });
  double queueSeconds = 0, curlSeconds = 0;
  for (auto _ : state) {
    const double curl = downloadWithCurl(drive.baseUrl());
    const double queue = downloadWithQueue(drive.baseUrl(), songSize);
    if (curl < 0 || queue < 0) {
      state.SkipWithError(curl < 0 ? "curl failed" : "a download failed");
      return;
    }
    curlSeconds += curl;
    queueSeconds += queue;
    drive.run([](test::FakeWebServer& server) { server.requests.clear(); });
  }
  const double megabytes = double(songSize) * kSongs * state.iterations() / (1024 * 1024);
  state.counters["queue_s"] = queueSeconds / state.iterations();
  state.counters["curl_s"] = curlSeconds / state.iterations();
  state.counters["queue_MBps"] = megabytes / queueSeconds;
  state.counters["curl_MBps"] = megabytes / curlSeconds;
  state.counters["queue_over_curl"] = queueSeconds / curlSeconds;
}
BENCHMARK(BM_CloudQueueAgainstCurl)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
