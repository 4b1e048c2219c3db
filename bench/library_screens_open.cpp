// Opening the Albums screen beside opening the Tracks screen, on the same library of 100 000
// tracks in 8 000 albums, in one run: each iteration builds the screen afresh in a window (the
// library's list already loaded, as in the running program) and stops at the first frame that
// shows its rows. The Tracks screen sorts its 100 000 rows, the Albums screen groups them.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "bench_library.h"
#include "core/di/qml_container.h"
#include "core/prefs/preference_store.h"
#include "features/library/artwork_store.h"
#include "features/library/library_groups.h"
#include "features/library/library_tracks.h"
#include "features/library/widgets/list_playback.h"
#include "qt_benchmark_main.h"
#include "shared/widgets/kit_installation.h"

namespace {

constexpr int kTracks = 100000;
constexpr int kAlbums = 8000;

class NoPlayback final : public qlm::ListPlayback {
 public:
  QString currentItemId() const override { return {}; }
  bool isPlaying() const override { return false; }
  qlm::Task<bool> playContext(qlm::TrackList, int, bool) override { co_return false; }
};

bool showsItemNamed(QQuickItem* from, const QString& name) {
  if (!from || !from->isVisible()) return false;
  if (from->objectName() == name) return true;
  for (QQuickItem* child : from->childItems())
    if (showsItemNamed(child, name)) return true;
  return false;
}

struct Screens {
  std::unique_ptr<QTemporaryDir> data = qlm::bench::libraryWith(kTracks, kAlbums);
  qlm::ProviderContainer c;
  QQmlEngine engine;
  QQuickWindow window;

  Screens() {
    c.override(qlm::realmProvider, qlm::openAppRealm(data->filePath("roaming/com.tessaran/Quilmera")));
    c.override(qlm::sharedPreferencesProvider,
               qlm::PreferenceStore::open(data->filePath("preferences.json")));
    c.override(qlm::artworkStoreProvider, std::make_shared<qlm::ArtworkStore>(data->filePath("artwork")));
    c.override<qlm::ListPlayback>(qlm::listPlaybackProvider, std::make_shared<NoPlayback>());
    engine.addImportPath(QStringLiteral("qrc:/"));
    qlm::installKit(engine, c);
    window.resize(1100, 700);
    window.show();
    qlm::LibraryTracks& all = c.read(qlm::allTracksProvider);
    while (all.loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  /// Seconds from making `source` until the first frame drawn with an item named `shown`.
  double openUntilShown(const QByteArray& source, const QString& shown) {
    bool drawn = false;
    bool ready = false;
    auto frames = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { drawn = ready; });
    QElapsedTimer clock;
    clock.start();
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Quilmera\n" + source,
                      QUrl(QStringLiteral("qrc:/bench/Open.qml")));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) qFatal("%s", qPrintable(component.errorString()));
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    while (!drawn && clock.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      ready = ready || showsItemNamed(item, shown);
      if (ready) window.update();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(frames);
    delete item;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return seconds;
  }
};

Screens& screens() {
  static Screens s;
  return s;
}

void BM_OpenTracksScreen(benchmark::State& state) {
  for (auto _ : state)
    state.SetIterationTime(screens().openUntilShown(
        "TrackListPage { kind: 0; source: Library.allTracks; canDelete: true }", QStringLiteral("trackRow")));
}
BENCHMARK(BM_OpenTracksScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAlbumsScreen(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh grouping each time: the screen groups the library as it would when first opened.
    screens().c.override(qlm::groupsProvider,
                         std::make_shared<qlm::LibraryGroups>(screens().c.shared(qlm::allTracksProvider)));
    state.SetIterationTime(
        screens().openUntilShown("GroupsScreen { section: 2 }", QStringLiteral("libraryRow")));
  }
}
BENCHMARK(BM_OpenAlbumsScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  qputenv("QLM_AUDIO_OUTPUT", "null");
  return qlm::bench::runBenchmarksIn<QApplication>(argc, argv);
}
