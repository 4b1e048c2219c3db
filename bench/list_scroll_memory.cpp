// Memory while scrolling the whole list of a 100 000-track library in the real window: rows are
// made lazily and reused, so the resident size after scrolling from the first row to the last
// stays near the size with the first screen shown. Reported as counters beside the time one
// pass takes: the growth of the resident size, the rows alive at the end, and how long after the
// start the list showed its rows.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QThread>

#include "app.h"
#include "bench_library.h"
#include "engine/engine.h"
#include "qt_benchmark_main.h"

namespace {

constexpr int kTracks = 100000;

double residentMiB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

QQuickItem* visibleItemNamed(QQuickItem* from, const QString& name) {
  if (!from || !from->isVisible()) return nullptr;
  if (from->objectName() == name) return from;
  for (QQuickItem* child : from->childItems())
    if (QQuickItem* found = visibleItemNamed(child, name)) return found;
  return nullptr;
}

int rowsAlive(QQuickItem* list) {
  QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
  int rows = 0;
  for (QQuickItem* child : content ? content->childItems() : QList<QQuickItem*>{})
    rows += child->objectName() == QLatin1String("trackRow") && child->isVisible();
  return rows;
}

// Lets the window lay out and draw what the last scroll step showed.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void BM_ScrollWholeList(benchmark::State& state) {
  const auto data = qlm::bench::libraryWith(kTracks);
  qputenv("APPDATA", data->filePath("roaming").toLocal8Bit());
  qputenv("LOCALAPPDATA", data->filePath("local").toLocal8Bit());
  qlm::Engine engine;
  engine.window().resize(1100, 700);
  engine.window().show();
  QElapsedTimer waited;
  waited.start();
  qlm::App app(engine, {}, qlm::AppFolders::fromEnvironment());
  app.start();

  QQuickItem* list = nullptr;
  while (waited.elapsed() < 60000 && !(list && list->property("count").toInt() == kTracks)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    list = visibleItemNamed(engine.window().contentItem(), QStringLiteral("trackList"));
  }
  if (!list) {
    state.SkipWithError("the track list did not show its 100 000 rows");
    return;
  }
  const double rowsShownSeconds = waited.elapsed() / 1000.0;
  settle();
  const double before = residentMiB();
  for (auto _ : state) {
    const double end = list->property("contentHeight").toDouble() - list->height();
    const double step = list->height() * 2;  // two screens a step: every row passes the viewport's cache
    for (double y = 0; y < end; y += step) {
      list->setProperty("contentY", y);
      settle();
    }
    list->setProperty("contentY", end);
    settle();
    list->setProperty("contentY", 0);
    settle();
  }
  state.counters["resident_before_MiB"] = before;
  state.counters["resident_growth_MiB"] = residentMiB() - before;
  state.counters["rows_alive"] = rowsAlive(list);
  state.counters["rows_shown_s"] = rowsShownSeconds;
}
BENCHMARK(BM_ScrollWholeList)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  qputenv("QLM_AUDIO_OUTPUT", "null");
  return qlm::bench::runBenchmarksIn<QApplication>(argc, argv);
}
