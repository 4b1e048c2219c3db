/*
 * Assembles one lyrics controller from its collaborators and lends the parts to a provider
 * container, so a test can drive the controller directly or through a sheet session. The
 * constructor builds bottom-up: stores, client, service, preferences, controller, active range,
 * then the overrides. A test then calls play() to fill the queue and settle() to let the resulting
 * reload finish, while recordOf() bypasses the controller and reads the store itself.
 */
#include "lyrics_rig.h"

#include <QtTest>

#include "core/lyrics/lrclib_client.h"
#include "features/lyrics/lyrics_providers.h"
#include "support/run_task.h"

namespace qlm::test {
namespace {

/// A provider value that the rig owns: the container only lends it.
template <class T>
std::shared_ptr<T> borrowed(T* part) {
  // Aliasing an empty shared_ptr gives a pointer with no control block: dropping the last copy
  // deletes nothing, and holding a copy doesn't keep the part alive.
  return std::shared_ptr<T>(std::shared_ptr<void>(), part);
}

}  // namespace

QueueItem lyricsItem(const QString& id, const QString& title, const QString& artist, qint64 durationMs) {
  return QueueItem{id, "/songs/" + id + ".mp3", title, artist, QStringLiteral("Album"), durationMs, {}};
}

LyricsRig::LyricsRig(bool visible, bool autoSearchOn) {
  prefs = PreferenceStore::open(dir.filePath("preferences.json"));
  store = LyricsStore::open(dir.path());
  LrclibConfig config = LrclibConfig::fromBuild();
  config.baseUrl = server.baseUrl();
  auto client = std::make_unique<LrclibClient>(std::make_unique<QNetworkAccessManager>(), config, clock);
  // The path is taken by value so that the coroutine's frame holds its own copy if it is
  // suspended.
  EmbeddedLyricsReader reader = [this](QString path) -> Task<std::optional<QString>> {
    tagReads.append(path);
    if (!tags.contains(path)) co_return std::nullopt;
    co_return tags.value(path);
  };
  service = std::make_unique<LyricsService>(store, std::move(client), clock, reader);
  panelVisible = std::make_unique<BoolPref>(prefs, "lyrics_panel_visible");
  autoSearch = std::make_unique<BoolPref>(prefs, "lyrics_auto_search");
  // Both preferences are set before the controller exists, so it starts from the wanted values
  // instead of seeing them change.
  panelVisible->set(visible);
  autoSearch->set(autoSearchOn);
  QObject::connect(&notices, &LyricsNotices::noticeGiven,
                   [this](const LyricsNotice& n) { noticeTexts.append(n.text); });
  // trackFile turns "/songs/a.mp3" into "/disk/a.mp3", so the keys of `tags` must use the "/disk/"
  // form.
  controller = std::make_unique<LyricsController>(LyricsControllerDeps{
      .queue = queue,
      .service = *service,
      .panelVisible = *panelVisible,
      .autoSearch = *autoSearch,
      .notices = notices,
      .clock = *clock,
      .trackFile = [](const QString& stored) { return QString(stored).replace("/songs/", "/disk/"); },
      .engineDurationMs = [this] { return engineDurationMs; }});
  activeRange = std::make_unique<LyricsActiveRange>(*controller, [this] { return positionMs; });
  container.override(queueControllerProvider, borrowed(&queue));
  container.override(lyricsControllerProvider, borrowed(controller.get()));
  container.override(lyricsActiveRangeProvider, borrowed(activeRange.get()));
  container.override(lyricsPanelVisibleProvider, borrowed(panelVisible.get()));
  container.override(lyricsAutoSearchProvider, borrowed(autoSearch.get()));
  container.override(lyricsNoticeProvider, borrowed(&notices));
  container.override(reducedMotionProvider, motion);
  QCoreApplication::processEvents();  // the controller's first reload
}

LyricsRig::~LyricsRig() {
  // Work still waiting on the clock or the network ends before its parts go.
  activeRange.reset();
  // The active range holds a reference to the controller, so it has to go first.
  controller.reset();
  QCoreApplication::processEvents();
}

void LyricsRig::play(const QList<QueueItem>& items, int index) { queue.setQueue(items, false, index); }

void LyricsRig::settle() {
  QCoreApplication::processEvents();
  // The clock moves only here; events are processed first so that a queue change can start its
  // pause before the time passes.
  clock->advance(LyricsController::kReloadPauseMs);
  QTRY_VERIFY(!std::holds_alternative<LyricsLoading>(controller->state().panel) &&
              !std::holds_alternative<LyricsSearching>(controller->state().panel));
}

std::optional<StoredLyrics> LyricsRig::recordOf(const QString& trackId) {
  return runTask(store->read(trackId));
}

}  // namespace qlm::test
