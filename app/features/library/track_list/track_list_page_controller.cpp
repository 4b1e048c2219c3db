/*
 * Feeds one list model from a track source, a sort controller and a search query, and turns clicks
 * and menu picks on its rows into playback and library actions. The container arrives with attach,
 * which then catches up on the kind and source set earlier. From there the source's signals lead
 * to readSource or an update in place, the sort controller's to applySort and the player's to
 * followCurrent. Whether rows can be dragged depends on the sort choice, the query, the selection
 * and a right, so changes to these end in noteReorderAllowed.
 */
#include "features/library/track_list/track_list_page_controller.h"

#include <QQmlEngine>
#include <QRandomGenerator>

#include "core/di/qml_container.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/track_list/match_ranges.h"
#include "features/library/track_list/track_actions.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"

namespace qlm {

namespace {

// The list's click only starts playback; whether it started changes nothing here.
Task<> playContextOnly(Task<bool> play) { co_await std::move(play); }

}  // namespace

TrackListPageController::TrackListPageController(QObject* parent) : QObject(parent) {
  connect(&selection_, &TrackListSelection::activeChanged, this,
          &TrackListPageController::noteReorderAllowed);
  connect(&selection_, &TrackListSelection::removeRequested, this, &TrackListPageController::removeRequested);
  connect(&model_, &TrackListModel::sortChoiceChanged, this, &TrackListPageController::noteReorderAllowed);
}

TrackListPageController::TrackListPageController(ProviderContainer& c, TrackListKind kind, QObject* parent)
    : TrackListPageController(parent) {
  kind_ = kind;
  attach(c);
}

// QML has assigned its initial properties by now. A kind or source set before this was only
// stored, since setKindIndex and readSource stop while c_ is null; attach makes them take effect.
void TrackListPageController::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("TrackListPageController needs a provider container on its engine");
  attach(*c);
}

// c_ comes first because setKindIndex and readSource do nothing without it. The sort choice
// reaches the model before the source's tracks, so they are not sorted by a default choice first
// and then again.
void TrackListPageController::attach(ProviderContainer& c) {
  c_ = &c;
  selection_.attach(c);
  recent_ = c.shared(recentSearchesProvider);
  displayPrefs_ = c.shared(displayPrefsProvider);
  playback_ = c.shared(listPlaybackProvider);
  connect(playback_.get(), &ListPlayback::currentItemChanged, this, &TrackListPageController::followCurrent);
  connect(playback_.get(), &ListPlayback::playingChanged, this,
          &TrackListPageController::currentPlayingChanged);
  model_.setCurrentTrackId(playback_->currentItemId());
  setKindIndex(static_cast<int>(kind_));
  emit kindChanged();
  readSource();
}

void TrackListPageController::setKindIndex(int kind) {
  kind_ = static_cast<TrackListKind>(kind);
  if (!c_) return;  // the container comes with componentComplete
  // Without this a change of the former kind's choice would still reach applySort, and setting the
  // same kind twice would connect it twice.
  if (sort_) disconnect(sort_, nullptr, this, nullptr);
  sort_ = &c_->read(trackSortProvider).of(kind_);
  connect(sort_, &TrackSortController::stateChanged, this, &TrackListPageController::applySort);
  applySort();
  emit kindChanged();
}

void TrackListPageController::setSource(TrackSource* source) {
  if (source == source_) return;
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source_) {
    connect(source_, &TrackSource::changed, this, &TrackListPageController::readSource);
    connect(source_, &TrackSource::tracksUpdated, this, [this](const TrackList& updated) {
      if (!model_.updateInPlace(updated)) source_->giveWholeList();
    });
  }
  readSource();
  emit sourceChanged();
}

void TrackListPageController::setTracks(const TrackList& tracks) {
  // Read before the model takes the new list, because empty() looks at the newest list given. That
  // list counts at once, so emptyChanged does not wait for a sort.
  const bool wasEmpty = empty();
  model_.setTracks(tracks);
  if (empty() != wasEmpty) emit emptyChanged();
}

void TrackListPageController::readSource() {
  if (source_ && c_) setTracks(source_->tracks());
}

void TrackListPageController::applySort() {
  model_.setSortChoice(sort_->state());
  noteReorderAllowed();
}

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
  noteReorderAllowed();
}

void TrackListPageController::setCanDelete(bool canDelete) {
  if (canDelete == canDelete_) return;
  canDelete_ = canDelete;
  selection_.setRights(hasRemove_, canDelete_);
  emit rightsChanged();
}

void TrackListPageController::setHasRemove(bool hasRemove) {
  if (hasRemove == hasRemove_) return;
  hasRemove_ = hasRemove;
  selection_.setRights(hasRemove_, canDelete_);
  emit rightsChanged();
}

void TrackListPageController::setHasReorder(bool hasReorder) {
  if (hasReorder == hasReorder_) return;
  hasReorder_ = hasReorder;
  emit rightsChanged();
  noteReorderAllowed();
}

// Row numbers can be turned into places in the caller's order only while the whole list shows in
// that order. A query of blanks hides nothing, so it is trimmed away and does not forbid dragging.
bool TrackListPageController::reorderAllowed() const {
  return hasReorder_ && model_.sortChoice().field == SortField::custom && query_.trimmed().isEmpty() &&
         !selection_.active();
}

void TrackListPageController::noteReorderAllowed() {
  // reorderAllowed_ is only the value last announced; the property itself is worked out on each
  // read.
  if (reorderAllowed() == reorderAllowed_) return;
  reorderAllowed_ = reorderAllowed();
  emit reorderAllowedChanged();
}

void TrackListPageController::reorder(int from, int to) {
  const int n = int(model_.sourceTracks().size());
  if (!reorderAllowed() || from == to || from < 0 || to < 0 || from >= n || to >= n) return;
  // The shown order is the caller's order, or its mirror when sorted descending.
  if (model_.sortChoice().ascending) {
    emit reorderRequested(from, to);
  } else {
    // With 5 tracks sorted descending, a drag from row 0 to row 2 asks for a move from 4 to 2.
    emit reorderRequested(n - 1 - from, n - 1 - to);
  }
}

void TrackListPageController::play(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  const Track track = model_.trackAtRow(row);
  if (searching_) recent_->remember(query_);
  if (track.id == playback_->currentItemId()) {
    c_->read(nowPlayingVisibleProvider).set(true);
    return;
  }
  // The whole sorted list is played even when a query hides rows, so the clicked row cannot serve
  // as the start. If the query leaves the sorted tracks 4 and 9, a click on row 1 starts at 9.
  const int start = std::max(0, model_.orderedIndexOfId(track.id));
  runInBackground(playContextOnly(playback_->playContext(model_.ordered(), start, false)), lcLibrary,
                  QStringLiteral("play a track"), &c_->read(noticeServiceProvider));
}

void TrackListPageController::shuffle() {
  const TrackList ordered = model_.ordered();
  if (ordered.isEmpty()) return;
  stopSearching();
  runInBackground(shuffleFrom(ordered, int(QRandomGenerator::global()->bounded(qsizetype(ordered.size())))),
                  lcLibrary, QStringLiteral("shuffle the list"), &c_->read(noticeServiceProvider));
}

// The list is taken by value so that it lives in the coroutine, since shuffle() may return while
// playback is still starting.
Task<> TrackListPageController::shuffleFrom(TrackList ordered, int start) {
  const bool started = co_await guarded(this, playback_->playContext(std::move(ordered), start, true));
  // shuffle() cleared the query first, so the index in the sorted list is also the row number.
  if (started) emit showRow(start, false);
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

QString TrackListPageController::highlighted(const QString& text, const QString& query,
                                             const QColor& color) const {
  return highlightMarkup(text, searching_ ? query : QString(), color);
}

void TrackListPageController::followCurrent() {
  const QString id = playback_->currentItemId();
  model_.setCurrentTrackId(id);
  // The current mark above moves in any case, but a search or selection is not scrolled away from.
  // During a search a sorted index need not be a row number either.
  if (id.isEmpty() || searching_ || selection_.active()) return;
  const int index = model_.orderedIndexOfId(id);
  if (index >= 0) emit showRow(index, true);
}

// Looks through the whole sorted list, so a track hidden by the query is found too. The result is
// a copy and stays valid when the model changes.
std::optional<Track> TrackListPageController::shownTrack(const QString& id) const {
  const int index = model_.orderedIndexOfId(id);
  if (index < 0) return std::nullopt;
  return model_.orderedAt(index);
}

QList<MenuEntry> TrackListPageController::menuEntries(const QString& trackId) const {
  const auto track = shownTrack(trackId);
  if (!track || !c_) return {};
  return trackContextMenu(c_->read(trackActionsProvider).menuContextFor(*track, hasRemove_, canDelete_));
}

TrackMenuCards TrackListPageController::menuCards(const QString& trackId) const {
  const auto track = shownTrack(trackId);
  if (!track || !c_) return {};
  return trackMenuCards(c_->read(trackActionsProvider).menuContextFor(*track, hasRemove_, canDelete_));
}

void TrackListPageController::runTrackAction(const QString& trackId, const QVariant& action) {
  bool ok = false;
  const int value = action.toInt(&ok);
  const auto track = shownTrack(trackId);
  // The value comes from QML, so it is checked before the cast. An action placed after remove in
  // the enum would be refused here.
  if (!ok || !track || !c_ || value < 0 || value > static_cast<int>(TrackAction::remove)) return;
  const auto chosen = static_cast<TrackAction>(value);
  if (chosen == TrackAction::removeFromPlaylist) {
    if (hasRemove_) emit removeRequested(trackId);
    return;
  }
  if (chosen == TrackAction::remove && !canDelete_) return;
  runInBackground(c_->read(trackActionsProvider).run(chosen, *track), lcLibrary,
                  QStringLiteral("library work"));
}

}  // namespace qlm
