#pragma once
// Opening screens in a window, for benchmarks that compare screens on one generated library
// (bench_library.h): the provider container over the library's data folder with nothing to play,
// the kit's QML engine, a shown window, and the time from making a screen until the first frame
// that shows its rows. The library's list is loaded before the first screen, as in the running
// program. Also the main function of such a benchmark binary, and the one fixture it keeps.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/library_database.h"
#include "core/di/qml_container.h"
#include "core/prefs/preference_store.h"
#include "features/library/artwork_store.h"
#include "features/library/library_tracks.h"
#include "features/library/track_list/list_playback.h"
#include "qt_benchmark_main.h"
#include "shared/widgets/kit_installation.h"

namespace qlm::bench {

class ScreenOpening {
 public:
  /// Over the data folder of libraryWith(); `db` is its library when the benchmark opened it
  /// already (to add records of its own), else null.
  explicit ScreenOpening(const QTemporaryDir& data, std::shared_ptr<LibraryDatabase> db = nullptr) {
    if (!db) db = openAppRealm(data.filePath("roaming/com.tessaran/Quilmera"));
    c_.override(realmProvider, std::move(db));
    c_.override(sharedPreferencesProvider, PreferenceStore::open(data.filePath("preferences.json")));
    c_.override(artworkStoreProvider, std::make_shared<ArtworkStore>(data.filePath("artwork")));
    c_.override<ListPlayback>(listPlaybackProvider, std::make_shared<NoPlayback>());
    engine_.addImportPath(QStringLiteral("qrc:/"));
    installKit(engine_, c_);
    window_.resize(1100, 700);
    window_.show();
    LibraryTracks& all = c_.read(allTracksProvider);
    while (all.loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  ProviderContainer& container() { return c_; }

  /// Seconds from making `source` (a screen, or a sheet that is opened; `state` given to its
  /// property of that name when not null) until the first frame drawn with a visible item named
  /// `shown`.
  double openUntilShown(const QByteArray& source, const QString& shown, QObject* state = nullptr) {
    bool drawn = false;
    bool ready = false;
    auto frames = QObject::connect(&window_, &QQuickWindow::frameSwapped, [&] { drawn = ready; });
    QElapsedTimer clock;
    clock.start();
    QQmlComponent component(&engine_);
    component.setData("import QtQuick\nimport Quilmera\n" + source,
                      QUrl(QStringLiteral("qrc:/bench/Open.qml")));
    QObject* made = component.createWithInitialProperties(
        state ? QVariantMap{{"state", QVariant::fromValue(state)}} : QVariantMap{});
    if (!made) qFatal("%s", qPrintable(component.errorString()));
    if (auto* item = qobject_cast<QQuickItem*>(made)) {
      item->setParentItem(window_.contentItem());
      item->setSize(window_.size());
    } else {  // a popup: it shows in the window's overlay, above the content
      made->setProperty("parent", QVariant::fromValue(window_.contentItem()));
      QMetaObject::invokeMethod(made, "open");
    }
    QQuickItem* root =
        window_.contentItem()->parentItem() ? window_.contentItem()->parentItem() : window_.contentItem();
    while (!drawn && clock.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      ready = ready || showsItemNamed(root, shown);
      if (ready) window_.update();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(frames);
    delete made;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return seconds;
  }

 private:
  class NoPlayback final : public ListPlayback {
   public:
    QString currentItemId() const override { return {}; }
    bool isPlaying() const override { return false; }
    Task<bool> playContext(TrackList, int, bool) override { co_return false; }
  };

  static bool showsItemNamed(QQuickItem* from, const QString& name) {
    if (!from || !from->isVisible()) return false;
    if (from->objectName() == name) return true;
    for (QQuickItem* child : from->childItems())
      if (showsItemNamed(child, name)) return true;
    return false;
  }

  ProviderContainer c_;
  QQmlEngine engine_;
  QQuickWindow window_;
};

namespace detail {
inline std::vector<std::function<void()>>& fixtureReleases() {
  static std::vector<std::function<void()>> releases;
  return releases;
}
}  // namespace detail

/// The binary's one `T` (a library with its screens), made at its first use and released before
/// the application object goes: its window and engine cannot outlive that.
template <class T>
T& screenFixture() {
  static std::unique_ptr<T> made;
  if (!made) {
    made = std::make_unique<T>();
    detail::fixtureReleases().push_back([] { made.reset(); });
  }
  return *made;
}

/// The main function of a benchmark that shows screens: off screen unless QT_QPA_PLATFORM says
/// otherwise, drawn in software, with no sound device.
inline int runScreenBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  qputenv("QLM_AUDIO_OUTPUT", "null");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const int result = runSelectedBenchmarks();
  for (const auto& release : detail::fixtureReleases()) release();
  return result;
}

}  // namespace qlm::bench
