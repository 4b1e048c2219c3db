/*
 * Ties a track list page to its model, sort setting, recent searches and playback. The services
 * arrive in attach, called by the container constructor or by componentComplete; until then a kind
 * or source is only stored. From then on, changes of the source, the sort controller and the
 * current item flow into model_, while clicks go out as playback calls run in the background. A
 * search narrows only the shown rows: playback gets the whole sorted list.
 */
#include "features/library/widgets/track_list_page_controller.h"

#include <QQmlEngine>
#include <QRandomGenerator>

#include "core/di/qml_container.h"
#include "core/utils/background_task.h"
#include "core/utils/log_categories.h"
#include "shared/notices/notice_service.h"
#include "features/home/screen_flags.h"
#include "features/library/widgets/match_ranges.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// The list's click only starts playback; whether it started changes nothing here.
Task<> playContextOnly(Task<bool> play) { co_await std::move(play); }

}  // namespace

TrackListPageController::TrackListPageController(QObject* parent) : QObject(parent) {}

TrackListPageController::TrackListPageController(ProviderContainer& c, TrackListKind kind, QObject* parent)
    : QObject(parent), kind_(kind) {
  attach(c);
}

void TrackListPageController::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("TrackListPageController needs a provider container on its engine");
  attach(*c);
}

void TrackListPageController::attach(ProviderContainer& c) {
  c_ = &c;
  recent_ = c.shared(recentSearchesProvider);
  displayPrefs_ = c.shared(displayPrefsProvider);
  playback_ = c.shared(listPlaybackProvider);
  connect(playback_.get(), &ListPlayback::currentItemChanged, this, &TrackListPageController::followCurrent);
  connect(playback_.get(), &ListPlayback::playingChanged, this, &TrackListPageController::currentPlayingChanged);
  // The signal reports later changes only, so the present item is read here. Going straight to the
  // model, not through followCurrent, marks the row without asking the page to scroll.
  model_.setCurrentTrackId(playback_->currentItemId());
  // A kind set before the container came has no sort controller yet, so it is applied again;
  // readSource below does the same for an early source.
  setKindIndex(static_cast<int>(kind_));
  emit kindChanged();
  readSource();
}

void TrackListPageController::setKindIndex(int kind) {
  kind_ = static_cast<TrackListKind>(kind);
  if (!c_) return;  // the container comes with componentComplete
  // Otherwise the controller of the former kind would keep calling applySort, and setting the same
  // kind twice would connect it twice.
  if (sort_) disconnect(sort_, nullptr, this, nullptr);
  sort_ = &c_->read(trackSortProvider).of(kind_);
  connect(sort_, &TrackSortController::stateChanged, this, &TrackListPageController::applySort);
  applySort();
  emit kindChanged();
}

void TrackListPageController::setSource(LibraryTracks* source) {
  if (source == source_) return;
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source_) connect(source_, &LibraryTracks::changed, this, &TrackListPageController::readSource);
  // With a null source this does nothing, so the tracks already shown stay.
  readSource();
  emit sourceChanged();
}

void TrackListPageController::setTracks(const TrackList& tracks) {
  // empty() looks at the source tracks, not at the filtered rows, so a search without hits does
  // not make the page empty.
  const bool wasEmpty = empty();
  model_.setTracks(tracks);
  if (empty() != wasEmpty) emit emptyChanged();
}

void TrackListPageController::readSource() {
  if (source_ && c_) setTracks(source_->tracks());
}

void TrackListPageController::applySort() { model_.setSortChoice(sort_->state()); }

void TrackListPageController::setSearching(bool searching) {
  if (searching == searching_) return;
  searching_ = searching;
  if (searching_) model_.prepareSearch();
  emit searchingChanged();
}

void TrackListPageController::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  model_.setQuery(searching_ ? query_ : QString());
  emit queryChanged();
}

void TrackListPageController::play(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  const Track track = model_.trackAtRow(row);
  if (searching_) recent_->remember(query_);
  if (track.id == playback_->currentItemId()) {
    c_->read(nowPlayingVisibleProvider).set(true);
    return;
  }
  // The row counts shown tracks, but playback needs a place in the whole list. If A, B, C, D are
  // sorted and the search shows B and D, row 1 is D and start is 3. An id that occurs twice starts
  // at its first place.
  const int start = std::max(0, model_.orderedIndexOfId(track.id));
  runInBackground(playContextOnly(playback_->playContext(model_.ordered(), start, false)), lcLibrary,
                  QStringLiteral("play a track"), &c_->read(noticeServiceProvider));
}

void TrackListPageController::shuffle() {
  const TrackList ordered = model_.ordered();
  if (ordered.isEmpty()) return;
  // The random start is a position in the whole sorted list, and showRow takes a shown row; the
  // two agree only once the filter is gone.
  stopSearching();
  runInBackground(shuffleFrom(ordered, int(QRandomGenerator::global()->bounded(qsizetype(ordered.size())))),
                  lcLibrary, QStringLiteral("shuffle the list"), &c_->read(noticeServiceProvider));
}

Task<> TrackListPageController::shuffleFrom(TrackList ordered, int start) {
  // The page may be destroyed while playback starts. This weak pointer lives in the coroutine, so
  // it can be tested after the await without touching the page, whose alive_ goes with it.
  const std::weak_ptr<bool> alive = alive_;
  const bool started = co_await playback_->playContext(std::move(ordered), start, true);
  if (started && !alive.expired()) emit showRow(start, false);
}

void TrackListPageController::rememberQuery() { recent_->remember(query_); }

void TrackListPageController::pickRecent(const QString& text) {
  setQuery(text);
  recent_->remember(text);
}

void TrackListPageController::stopSearching() {
  setQuery(QString());
  setSearching(false);
}

QString TrackListPageController::highlighted(const QString& text, const QColor& color) const {
  return highlightMarkup(text, searching_ ? query_ : QString(), color);
}

void TrackListPageController::followCurrent() {
  const QString id = playback_->currentItemId();
  model_.setCurrentTrackId(id);
  // The mark has moved by now; only the scrolling is held back, so the list stays still while the
  // user searches or selects. The index below also counts the whole sorted list, which would not
  // match filtered rows.
  if (id.isEmpty() || searching_ || c_->read(selectionModeProvider).get()) return;
  const int index = model_.orderedIndexOfId(id);
  if (index >= 0) emit showRow(index, true);
}

}  // namespace qlm
