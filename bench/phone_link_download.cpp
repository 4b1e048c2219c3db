// Phone link's download figure: a 500 MB song fetched by curl over loopback from our phone-link
// server (/v1/tracks/<id>), against the same curl fetching the same file from
// `python3 -m http.server`, in one run: throughput of each, their ratio, and the CPU time each
// server spends per MB (ours: the whole process, UI thread and file workers; Python: its process).
//
// QLM_BENCH_DOWNLOAD_MB sets the file's size (500). The file lives in a temporary folder.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "core/utils/clock.h"
#include "features/import/phone_link/phone_link_server.h"
#include "features/import/phone_link/transfer_log.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm;

// The server is built with this key and both curl requests to it send the same value in X-QLM-Key,
// so the two must stay equal.
const QString kKey = QStringLiteral("BENCHBENCHBENCH2");

// One track: the file under test.
class OneTrackHost : public PhoneLinkHost {
 public:
  explicit OneTrackHost(QString path) {
    track_.id = "t";
    track_.title = "Song";
    track_.path = std::move(path);
  }
  QList<LinkTrack> library() override { return {track_}; }
  // Only the id "t" is known, which is the last part of the URL the benchmark fetches; any other
  // id gives nullopt.
  std::optional<LinkTrack> track(const QString& id) override {
    return id == track_.id ? std::optional(track_) : std::nullopt;
  }
  std::optional<QString> artwork(const QString&) override { return std::nullopt; }
  std::optional<LinkBatch> outbox() override { return std::nullopt; }
  void outboxDone(const QString&, qint64, qint64) override {}
  void phoneConnected(const LinkPhone&) override {}
  void phoneLeft() override {}
  void sending(const LinkTrack&) override {}
  void sendingEnded(const LinkTrack&, bool) override {}
  void receiving(const QString&) override {}
  qlm::Task<void> received(ReceivedSong) override { co_return; }
  void receivingEnded() override {}

 private:
  LinkTrack track_;
};

// curl runs while this process's event loop serves.
bool runCurl(const QStringList& args) {
  // The nested loop keeps this thread's events running until curl finishes. A blocking wait here
  // would keep the server from answering the very request curl is waiting on.
  QProcess curl;
  QEventLoop loop;
  QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
  curl.start("curl", args);
  loop.exec();
  return curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// User plus system time of all threads in this process. RUSAGE_SELF leaves out child processes, so
// curl's own work is not charged to our server.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double childCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  // The command name stands in parentheses and may itself hold spaces, so the split starts after
  // the last ')'. Field 3 is then index 0, which puts utime (14) at index 11 and stime (15) at 12.
  // Both count clock ticks: at 100 ticks a second, 250 + 50 gives 3 s.
  const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
  // After the command: state is field 3, utime 14 and stime 15 (counted from 1 over the whole line).
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

// Listening on port 0 makes the system pick a free port. The probe closes when it goes out of
// scope, which lets Python bind that number.
quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Tries up to 100 times with a new socket each time, pausing 50 ms after a failure, so a refused
// port is given up after about 5 s.
bool waitForPort(quint16 port) {
  for (int i = 0; i < 100; ++i) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (socket.waitForConnected(100)) return true;
    QThread::msleep(50);
  }
  return false;
}

struct Fetch {
  double seconds = 0;
  double cpu = 0;
};

void BM_PhoneLinkDownloadVersusPython(benchmark::State& state) {
  const qint64 megabytes = qEnvironmentVariableIntValue("QLM_BENCH_DOWNLOAD_MB") > 0
                               ? qEnvironmentVariableIntValue("QLM_BENCH_DOWNLOAD_MB")
                               : 500;
  QTemporaryDir dir;
  const QString song = dir.filePath("song.mp3");
  {
    // The inner scope closes the file, flushing its buffer, before its size is read and the
    // servers open it.
    QFile file(song);
    file.open(QIODevice::WriteOnly);
    QByteArray block(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 7919) >> 3);
    const qint64 total = megabytes * 1024 * 1024;
    // The last write is cut to what remains: 500 MB takes 62 full blocks of 8 MB and one of 4 MB.
    for (qint64 written = 0; written < total; written += block.size())
      file.write(block.constData(), std::min<qint64>(block.size(), total - written));
  }
  const double mb = QFileInfo(song).size() / (1024.0 * 1024.0);

  QProcess python;
  const quint16 pythonPort = freePort();
  python.start("python3", {"-m", "http.server", QString::number(pythonPort), "--bind", "127.0.0.1",
                           "--directory", dir.path()});
  python.setStandardErrorFile(QProcess::nullDevice());
  // A started process is not yet a listening one, so the port is probed too before anything is
  // fetched.
  if (!python.waitForStarted() || !waitForPort(pythonPort)) {
    state.SkipWithError("python3 -m http.server did not start");
    return;
  }

  // Host, log and clock are declared before the server and so are destroyed after it.
  OneTrackHost host(song);
  CurrentTransferLog log;
  SystemClock clock;
  PhoneLinkServerSettings settings;
  settings.http.address = QHostAddress(QHostAddress::LocalHost);
  settings.http.port = 0;
  PhoneLinkServer server(
      kKey, "bench", dir.filePath("inbox"), host, [](const QString&, qint64) { return false; }, log, clock,
      settings);
  // Must complete before port() is read below, since port 0 leaves the choice to the system.
  QCoro::waitFor(server.start());
  const QString ours = QStringLiteral("http://127.0.0.1:%1").arg(*server.port());
  runCurl({"-sS", "-o", "/dev/null", "-H", "X-QLM-Key: " + kKey, ours + "/v1/hello?device=bench"});

  const QStringList oursArgs{"-sS", "-o", "/dev/null", "-H", "X-QLM-Key: " + kKey, ours + "/v1/tracks/t"};
  const QStringList pythonArgs{"-sS", "-o", "/dev/null",
                               QStringLiteral("http://127.0.0.1:%1/song.mp3").arg(pythonPort)};
  // cpuNow is called before and after the download, so the caller chooses whose CPU time is
  // counted. The time includes starting curl, equally for both servers.
  auto fetch = [&](const QStringList& args, auto cpuNow) {
    const double cpuBefore = cpuNow();
    QElapsedTimer elapsed;
    elapsed.start();
    const bool ok = runCurl(args);
    return std::make_pair(ok, Fetch{elapsed.nsecsElapsed() / 1e9, cpuNow() - cpuBefore});
  };
  const auto pythonCpu = [&] { return childCpuSeconds(python.processId()); };

  // Both warm up once (page cache, connections), then the best of three alternating rounds.
  fetch(oursArgs, processCpuSeconds);
  fetch(pythonArgs, pythonCpu);
  for (auto _ : state) {
    // The huge starting time makes the first successful round replace it. The CPU figure kept is
    // that of the fastest round, not the lowest one seen.
    Fetch bestOurs{1e9, 0};
    Fetch bestPython{1e9, 0};
    for (int round = 0; round < 3; ++round) {
      const auto [okOurs, o] = fetch(oursArgs, processCpuSeconds);
      const auto [okPython, p] = fetch(pythonArgs, pythonCpu);
      if (!okOurs || !okPython) {
        state.SkipWithError("a download failed");
        break;
      }
      if (o.seconds < bestOurs.seconds) bestOurs = o;
      if (p.seconds < bestPython.seconds) bestPython = p;
    }
    state.SetIterationTime(bestOurs.seconds);
    state.counters["MB"] = mb;
    state.counters["ours_MBps"] = mb / bestOurs.seconds;
    state.counters["python_MBps"] = mb / bestPython.seconds;
    // Both fetch the same file, so the inverse ratio of times is the ratio of throughputs: 0.5 s
    // against Python's 1 s gives 2, and above 1 ours is faster.
    state.counters["ours_over_python"] = bestPython.seconds / bestOurs.seconds;
    state.counters["ours_cpu_ms_per_MB"] = bestOurs.cpu * 1000 / mb;
    state.counters["python_cpu_ms_per_MB"] = bestPython.cpu * 1000 / mb;
  }
  // Stopped while the host, log and clock still exist.
  QCoro::waitFor(server.stop());
  python.terminate();
  python.waitForFinished(3000);
}

}  // namespace

// One iteration already holds three rounds of each download; manual time reports our best one
// instead of the whole loop.
BENCHMARK(BM_PhoneLinkDownloadVersusPython)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
