// Listing a drive folder of 10 000 songs in the cloud browser, as the Import screen shows it in a
// window: the fake Box drive answers on a thread of its own in pages of 1 000 (Box's largest),
// each after QLM_BENCH_PAGE_DELAY_MS (20 by default) as a network round trip would. Reported, in
// one run and for the slowest of its iterations: when the browser showed, when its first rows
// were drawn and when the last page was answered (the first must come before the last), when all
// rows were there, and the UI thread's longest stall while the folder came in (the longest gap
// between ticks of a 1 ms timer, from when the browser showed), beside one 60 Hz frame. The first
// iteration also pays for the first making of the browser's QML types, as the program does.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <atomic>

#include "drive_server_thread.h"
#include "features/import/cloud/browser_rig.h"
#include "features/import/cloud/cloud_browser_opening.h"
#include "features/library/artwork_store.h"
#include "qt_benchmark_main.h"
#include "support/qml_harness.h"

namespace {

using namespace qlm;

constexpr int kSongs = 10'000;
constexpr int kPageSize = 1'000;
constexpr double kFrameMs = 1000.0 / 60;

QJsonArray songs() {
  QJsonArray entries;
  for (int i = 0; i < kSongs; ++i)
    entries.append(test::boxItem(QString::number(1000 + i),
                                 QStringLiteral("Artist %1 - Song %2.mp3").arg(i % 97).arg(i), false,
                                 3'000'000 + (i * 7919) % 5'000'000));
  return entries;
}

// The longest time the event loop of this thread went without serving a 1 ms timer.
class StallMeter {
 public:
  StallMeter() {
    ticks_.setTimerType(Qt::PreciseTimer);
    ticks_.setInterval(1);
    QObject::connect(&ticks_, &QTimer::timeout, [this] {
      longestMs_ = std::max(longestMs_, since_.nsecsElapsed() / 1e6);
      since_.start();
    });
    since_.start();
    ticks_.start();
  }
  double longestMs() const { return longestMs_; }

 private:
  QTimer ticks_;
  QElapsedTimer since_;
  double longestMs_ = 0;
};

template <typename Condition>
bool waitUntil(Condition done, int timeoutMs = 60'000) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void BM_CloudBrowserListsTenThousandSongs(benchmark::State& state) {
  const int pageDelayMs = qEnvironmentVariableIsSet("QLM_BENCH_PAGE_DELAY_MS")
                              ? qEnvironmentVariableIntValue("QLM_BENCH_PAGE_DELAY_MS")
                              : 20;
  const QJsonArray entries = songs();
  double longestStallMs = 0;
  qint64 worstFirstRowsMs = 0;
  bool firstBeforeLast = true;
  for (auto _ : state) {
    bench::DriveServerThread drive;
    QElapsedTimer sinceOpening;
    std::atomic<qint64> lastPageMs{-1};
    drive.run([&](test::FakeWebServer& server) {
      server.route("GET", "/box-api/2.0/folders/0/items", [&](const test::WebRequest& r) {
        QThread::msleep(pageDelayMs);
        const int from = r.query.queryItemValue("marker").toInt();
        const int to = std::min(from + kPageSize, kSongs);
        QJsonArray page;
        for (int i = from; i < to; ++i) page.append(entries[i]);
        if (to == kSongs) lastPageMs = sinceOpening.elapsed();
        return test::boxPage(page, to < kSongs ? QString::number(to) : QString());
      });
    });

    test::BrowserFakes fakes;
    fakes.accounts.drives = CloudDriveFactory{CloudHosts::at(drive.baseUrl()), test::identityOf};
    QmlHarness h{{1000, 720}};
    ProviderContainer& c = h.container();
    fakes.install(c, false);
    c.override(artworkStoreProvider,
               QCoro::waitFor(ArtworkStore::open(fakes.library.dir.filePath("artwork"))));
    if (!h.load("import QtQuick\nimport Quilmera\nImportScreen { anchors.fill: parent }")) {
      state.SkipWithError(qPrintable(h.warnings().join('\n')));
      return;
    }
    waitUntil([&] { return c.read(cloudAccountsProvider).state().loaded; });

    // The tiles are on screen. The browser opens in their place and asks for the first page; the
    // stalls are measured from when it shows, while the pages come in.
    sinceOpening.start();
    openCloudBrowser(c, CloudDriveId::box);
    CloudBrowserController* browser = nullptr;
    QQuickItem* rows = nullptr;
    waitUntil([&] {
      QQuickItem* screen = QmlHarness::find(h.window()->contentItem(), "cloudBrowser");
      browser = screen ? screen->findChild<CloudBrowserController*>() : nullptr;
      rows = screen ? QmlHarness::find(screen, "cloudRows") : nullptr;
      return browser && rows;
    });
    const qint64 openedMs = sinceOpening.elapsed();
    StallMeter stalls;
    qint64 firstRowsMs = -1;
    QObject::connect(h.window(), &QQuickWindow::frameSwapped, [&] {
      if (firstRowsMs < 0 && rows->property("count").toInt() > 0) firstRowsMs = sinceOpening.elapsed();
    });
    const bool listed = waitUntil([&] { return browser->rows()->rowCount() == kSongs && firstRowsMs >= 0; });
    const qint64 allRowsMs = sinceOpening.elapsed();
    if (!listed) {
      state.SkipWithError("the folder was not listed");
      return;
    }
    // The figures of the slowest run.
    longestStallMs = std::max(longestStallMs, stalls.longestMs());
    worstFirstRowsMs = std::max(worstFirstRowsMs, firstRowsMs);
    firstBeforeLast = firstBeforeLast && firstRowsMs < lastPageMs.load();
    state.counters["browser_shown_ms"] = std::max<double>(state.counters["browser_shown_ms"], openedMs);
    state.counters["first_rows_ms"] = worstFirstRowsMs;
    state.counters["last_page_ms"] = lastPageMs.load();
    state.counters["all_rows_ms"] = allRowsMs;
    state.counters["first_rows_before_last_page"] = firstBeforeLast ? 1 : 0;
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["stall_per_frame"] = longestStallMs / kFrameMs;
    closeCloudBrowser(c);
  }
}
BENCHMARK(BM_CloudBrowserListsTenThousandSongs)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QApplication>(argc, argv); }
