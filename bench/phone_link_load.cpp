// Phone link under load: wrk holds 200 connections downloading the library list (of 1000
// tracks) and 20 connections uploading songs (each under a name of its own) for 30 s, against the
// real phone-link controller over a throw-away library with the library's real import. Then the
// received songs are imported. Figures: requests per second of each kind; errors, every failure
// seen under the load: wrk's socket errors and non-2xx answers, uploads not answered as saved, and
// the requests that the server's transfer log reports failed; whether every saved upload became
// one track of its own name (and no file stayed in the inbox), the process's resident memory
// (before, 10 s in, at the end of the load, its peak, and after the import), and the UI thread's
// longest stall during the load and during the import, measured by a 4 ms timer on the UI thread,
// and the most processor time the UI thread took in one turn (on a machine busy with other work,
// most of a long stall can be the wait for a processor).
//
// When wrk's time is up it closes its connections with their requests unfinished: the server
// fails those it was still reading or answering ("the peer closed the connection", counted as
// requests_cut_at_end, not as errors), and saves each upload it had received whole, whose answer
// no longer has a reader. So a few more uploads are saved than answered (answers_lost_at_end);
// the benchmark fails when that is more than the uploads wrk left unanswered when it stopped, as
// an upload saved but not answered while wrk still listened would be the server's fault.
//
// QLM_BENCH_LOAD_SECONDS sets the load's length (30), QLM_BENCH_LOAD_TRACKS the library (1000),
// QLM_BENCH_LOAD_UPLOADERS the upload connections (20; "none" for downloads alone, which tells
// the server's own stalls from those of the imports that the uploads bring). QLM_BENCH_TURNS
// prints what each long turn of the UI thread was made of (turn_profile.h).
// Needs wrk, curl and ffmpeg.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include "phone_link_rig.h"
#include "qt_benchmark_main.h"
#include "stall_monitor.h"
#include "turn_profile.h"

namespace {

using namespace qlm;

double residentMb() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.value(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

const char* kUploadScript = R"lua(
local song = io.open(os.getenv("QLM_LOAD_SONG"), "rb"):read("*a")
local key = os.getenv("QLM_LOAD_KEY")
local threads = {}
function setup(thread)
  table.insert(threads, thread)
  thread:set("tid", #threads)
end
counter, ok, bad = 0, 0, 0
function request()
  counter = counter + 1
  local name = "load " .. tid .. "-" .. counter .. ".mp3"
  local body = "--qlmload\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" .. name ..
               "\"\r\nContent-Type: audio/mpeg\r\n\r\n" .. song .. "\r\n--qlmload--\r\n"
  return wrk.format("POST", "/v1/upload",
                    {["X-QLM-Key"] = key, ["Content-Type"] = "multipart/form-data; boundary=qlmload"}, body)
end
function response(status, headers, body)
  if status == 200 and string.find(body, "\"saved\":1", 1, true) then ok = ok + 1 else bad = bad + 1 end
end
function done(summary, latency, requests)
  local o, b, s = 0, 0, 0
  for _, t in ipairs(threads) do o = o + t:get("ok"); b = b + t:get("bad"); s = s + t:get("counter") end
  io.write(string.format("uploads_ok=%d uploads_bad=%d uploads_sent=%d\n", o, b, s))
end
)lua";

struct WrkRun {
  double requestsPerSecond = 0;
  int errors = 0;  // socket errors of every kind and non-2xx answers
  QByteArray output;
};

WrkRun parseWrk(const QByteArray& out) {
  WrkRun run;
  run.output = out;
  const QString text = QString::fromUtf8(out);
  const QRegularExpressionMatch rps = QRegularExpression(R"(Requests/sec:\s+([\d.]+))").match(text);
  run.requestsPerSecond = rps.captured(1).toDouble();
  const QRegularExpressionMatch socket =
      QRegularExpression(R"(Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+))")
          .match(text);
  for (int i = 1; i <= 4; ++i) run.errors += socket.captured(i).toInt();
  run.errors += QRegularExpression(R"(Non-2xx or 3xx responses: (\d+))").match(text).captured(1).toInt();
  return run;
}

// The requests that the server's transfer log reports failed ("request <method> <path> FAILED:
// <why>"), before the load's end and from it on (its lines begin with their local time, in a
// text that sorts as the time does).
struct ServerFailures {
  int duringLoad = 0;
  int atEnd = 0;
};

ServerFailures serverFailuresIn(const QString& logFile, qint64 loadEndEpochMicros) {
  QFile log(logFile);
  ServerFailures failures;
  if (!log.open(QIODevice::ReadOnly)) return failures;
  const QByteArray end = TransferLog::timeText(loadEndEpochMicros).left(23).toLatin1();
  for (const QByteArray& line : log.readAll().split('\n')) {
    if (!line.contains("  request ") || !line.contains(" FAILED: ")) continue;
    if (line.left(23) < end) {
      ++failures.duringLoad;
      fprintf(stderr, "under the load: %s\n", line.constData());
    } else {
      ++failures.atEnd;
    }
  }
  return failures;
}

int envOr(const char* name, int fallback) {
  return qEnvironmentVariableIntValue(name) > 0 ? qEnvironmentVariableIntValue(name) : fallback;
}

void BM_PhoneLinkUnderLoad(benchmark::State& state) {
  const int seconds = envOr("QLM_BENCH_LOAD_SECONDS", 30);
  const int libraryTracks = envOr("QLM_BENCH_LOAD_TRACKS", 1000);
  const int uploaders =
      qEnvironmentVariable("QLM_BENCH_LOAD_UPLOADERS") == "none" ? 0 : envOr("QLM_BENCH_LOAD_UPLOADERS", 20);
  bench::PhoneLinkRig rig(libraryTracks);
  const QString song = rig.dir->filePath("song.mp3");
  const QString script = rig.dir->filePath("upload.lua");
  {
    QFile lua(script);
    lua.open(QIODevice::WriteOnly);
    lua.write(kUploadScript);
  }
  if (!bench::runServing("ffmpeg",
                         {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:duration=4", "-c:a", "libmp3lame", "-b:a", "128k", song}) ||
      !rig.hello()) {
    state.SkipWithError("the song or the phone's hello failed");
    return;
  }
  qputenv("QLM_LOAD_SONG", song.toUtf8());
  qputenv("QLM_LOAD_KEY", rig.key().toUtf8());

  for (auto _ : state) {
    const double rssBefore = residentMb();
    bench::StallMonitor stalls;
    double rssPeak = rssBefore, rss10 = 0;
    QElapsedTimer elapsed;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      const double now = residentMb();
      rssPeak = std::max(rssPeak, now);
      if (rss10 == 0 && elapsed.elapsed() >= 10'000) rss10 = now;
    });

    const QString duration = QStringLiteral("%1s").arg(seconds);
    QProcess library, uploads;
    int running = uploaders > 0 ? 2 : 1;
    QEventLoop loop;
    for (QProcess* p : {&library, &uploads})
      QObject::connect(p, &QProcess::finished, &loop, [&] {
        if (--running == 0) loop.quit();
      });
    elapsed.start();
    sampler.start(500);
    // wrk counts its time from when its threads run, so it stops after this.
    const qint64 loadEndMicros = (QDateTime::currentMSecsSinceEpoch() + seconds * 1000LL) * 1000;
    library.start("wrk", {"-t4", "-c200", "-d" + duration, "--timeout", "5s", "-H", "X-QLM-Key: " + rig.key(),
                          rig.url("/v1/library")});
    if (uploaders > 0)
      uploads.start("wrk", {"-t2", QStringLiteral("-c%1").arg(uploaders), "-d" + duration, "--timeout", "10s",
                            "-s", script, rig.url("/v1/upload")});
    // Starting the two load programs (fork and exec) is the measurement's, not the server's.
    for (QProcess* p : {&library, &uploads})
      if (p->state() != QProcess::NotRunning) p->waitForStarted();
    stalls.start();
    loop.exec();
    const double loadStallMs = stalls.stopMs();
    const double loadBusiestMs = stalls.busiestMs();
    sampler.stop();
    const double rssEnd = residentMb();
    const WrkRun lists = parseWrk(library.readAllStandardOutput());
    const QByteArray uploadOut = uploads.readAllStandardOutput();
    const WrkRun sent = parseWrk(uploadOut);
    const QRegularExpressionMatch counts =
        QRegularExpression(R"(uploads_ok=(\d+) uploads_bad=(\d+) uploads_sent=(\d+))")
            .match(QString::fromUtf8(uploadOut));
    const int uploaded = counts.captured(1).toInt();
    const int refused = counts.captured(2).toInt();
    const int unanswered = counts.captured(3).toInt() - uploaded - refused;

    // The import of what arrived: every saved upload (the server may save a few whose answer wrk
    // no longer read when its time ran out) is one new track of its own.
    stalls.start();
    QElapsedTimer importTime;
    importTime.start();
    const auto expected = [&] {
      return libraryTracks + static_cast<int>(rig.controller->state().received.size());
    };
    while ((rig.libraryCount() < expected() || rig.controller->state().importing) &&
           importTime.elapsed() < 600'000)
      bench::serveFor(50);
    bench::serveFor(2000);  // nothing more comes in late
    const QStringList saved = rig.controller->state().received;
    const double importStallMs = stalls.stopMs();
    const double importBusiestMs = stalls.busiestMs();
    const int imported = rig.libraryCount() - libraryTracks;
    QSet<QString> uploadTitles;
    for (const Track& t : rig.tracks->all()->toList())
      if (t.title.startsWith(QLatin1String("load "))) uploadTitles.insert(t.title);
    const int distinctSaved = static_cast<int>(QSet<QString>(saved.begin(), saved.end()).size());
    const int leftInInbox = static_cast<int>(QDir(rig.storage->incoming(QStringLiteral("phone-link")))
                                                 .entryList(QDir::Files | QDir::Hidden)
                                                 .size());

    const bool eachOnce = imported == saved.size() && distinctSaved == saved.size() &&
                          uploadTitles.size() == imported && uploaded <= saved.size();
    const int answersLost = static_cast<int>(saved.size()) - uploaded;
    const ServerFailures server = serverFailuresIn(rig.log.get()->file(), loadEndMicros);
    const int errors = lists.errors + sent.errors + refused + server.duringLoad;
    if (errors || !eachOnce || answersLost > unanswered || leftInInbox) {
      fprintf(stderr, "%s\n%s\n", lists.output.constData(), uploadOut.constData());
      state.SkipWithError(
          qPrintable(QStringLiteral("errors: lists %1, uploads %2 (refused %3), server %4; %5 answered, %6 "
                                    "saved (%7 names, %8 left unanswered when wrk stopped), %9 imported "
                                    "(%10 titles), %11 left in the inbox")
                         .arg(lists.errors)
                         .arg(sent.errors)
                         .arg(refused)
                         .arg(server.duringLoad)
                         .arg(uploaded)
                         .arg(saved.size())
                         .arg(distinctSaved)
                         .arg(unanswered)
                         .arg(imported)
                         .arg(uploadTitles.size())
                         .arg(leftInInbox)));
    }
    state.SetIterationTime(seconds);
    state.counters["library_rps"] = lists.requestsPerSecond;
    state.counters["upload_rps"] = sent.requestsPerSecond;
    state.counters["uploads_answered"] = uploaded;
    state.counters["uploads_saved"] = static_cast<double>(saved.size());
    state.counters["imported"] = imported;
    state.counters["uploads_unanswered_at_end"] = unanswered;
    state.counters["answers_lost_at_end"] = answersLost;
    state.counters["requests_cut_at_end"] = server.atEnd;
    state.counters["errors"] = errors;
    state.counters["rss_before_mb"] = rssBefore;
    state.counters["rss_10s_mb"] = rss10;
    state.counters["rss_end_mb"] = rssEnd;
    state.counters["rss_peak_mb"] = rssPeak;
    state.counters["rss_after_import_mb"] = residentMb();
    state.counters["ui_stall_load_ms"] = loadStallMs;
    state.counters["ui_stall_import_ms"] = importStallMs;
    state.counters["ui_busiest_turn_load_ms"] = loadBusiestMs;
    state.counters["ui_busiest_turn_import_ms"] = importBusiestMs;
    state.counters["import_s"] = importTime.nsecsElapsed() / 1e9 - 2;
  }
}

}  // namespace

BENCHMARK(BM_PhoneLinkUnderLoad)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<bench::TurnProfile>(argc, argv); }
