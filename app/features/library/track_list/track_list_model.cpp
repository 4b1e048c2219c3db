/*
 * Shows a sorted and optionally searched list of tracks to a view. New tracks or a new sort choice
 * go to `sorter_`, whose results arrive in `show`, where they reach the view as row steps, a new
 * order or a reset. `shown_` holds the sorted list, `updated_` lays newer versions of single
 * tracks over it, and `filtered_` holds the ordered indexes that a search leaves. Keep three
 * numberings apart: positions in the source, ordered indexes, and rows, which equal ordered
 * indexes only while no search is on.
 */
#include "features/library/track_list/track_list_model.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "core/l10n/l10n.h"
#include "core/utils/display_format.h"
#include "core/utils/log_categories.h"
#include "features/library/row_texts.h"
#include "features/library/track_list/row_runs.h"

namespace qlm {

namespace {

// Above this many runs of rows a filter change resets the view instead: a view takes each run as
// a change of its own, and tens of thousands of them cost more than drawing the rows anew.
constexpr qsizetype kMaxFilterRuns = 2000;

// The same tracks as shown, in another order: rows dragged in a list of its own order.
bool sameTracksReordered(const SortedTracks& shown, const SortedTracks& next) {
  // Equal sizes and distinct ids make one pass enough: each id of `next` must still be in the set
  // and is taken out of it. With A, B, C shown and C, A, A next, the second A is no longer found
  // and the answer is false. A list holding a track twice is refused.
  if (shown.isEmpty() || shown.size() != next.size()) return false;
  QSet<QString> ids;
  ids.reserve(shown.size());
  for (int i = 0; i < shown.size(); ++i) ids.insert(shown.at(i).id);
  if (ids.size() != shown.size()) return false;
  for (int i = 0; i < next.size(); ++i)
    if (!ids.remove(next.at(i).id)) return false;
  return true;
}

}  // namespace

TrackListModel::TrackListModel(QObject* parent)
    : QAbstractListModel(parent),
      sorter_([this](const SortUpdate& update) { show(update); }),
      dateLocale_(L10n::instance().dateLocale()) {
  connect(&L10n::instance(), &L10n::changed, this,
          [this] { setDateLocale(QLocale(L10n::instance().dateLocale())); });
  // Kept with the shown list, so it is freed on a worker with it.
  connect(&indexing_, &QFutureWatcher<std::shared_ptr<const TrackSearchIndex>>::finished, this, [this] {
    auto index = indexing_.future().takeResult();
    // Another list may have been shown while the worker was indexing, so the index is kept only if
    // it fits the source and order shown now.
    if (!shown_.searchIndex && index->indexes(shown_.source, shown_.order))
      shown_.searchIndex = std::move(index);
  });
}

int TrackListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return filtered_ ? int(filtered_->size()) : orderedCount();
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const {
  // Turns away an index that is invalid, has a parent or lies outside the rows, so the lookup
  // below gets an existing row.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Track& t = trackAtRow(index.row());
  switch (role) {
    case TrackIdRole:
      return t.id;
    case Qt::DisplayRole:
    case TitleRole:
      return rowTitle(t, shown_.choice.field);
    case DetailRole:
      return rowDetail(t, shown_.choice.field, dateLocale_);
    case ArtworkIdRole:
      return t.artworkId;
    case DurationMsRole:
      return t.durationMs;
    case PlayCountRole:
      return t.playCount;
    case IsMissingRole:
      return t.isMissing;
    case IsCurrentRole:
      return !currentId_.isEmpty() && t.id == currentId_;
    case DurationTextRole:
      return formatRowDuration(t.durationMs);
    case PlayCountTextRole:
      return formatPlayCount(t.playCount);
    case PickedRole:
      return isPicked_ && isPicked_(t.id);
    default:
      return {};
  }
}

QHash<int, QByteArray> TrackListModel::roleNames() const {
  return {{TrackIdRole, "trackId"},
          {TitleRole, "title"},
          {DetailRole, "detail"},
          {ArtworkIdRole, "artworkId"},
          {DurationMsRole, "durationMs"},
          {PlayCountRole, "playCount"},
          {IsMissingRole, "isMissing"},
          {IsCurrentRole, "isCurrent"},
          {DurationTextRole, "durationText"},
          {PlayCountTextRole, "playCountText"},
          {PickedRole, "picked"}};
}

void TrackListModel::setTracks(const TrackList& tracks) {
  // Lists that share their storage and have the same size hold the same tracks, which spares a
  // sort without comparing any of them.
  if (tracks.isSharedWith(source_) && tracks.size() == source_.size()) return;
  source_ = tracks;
  requestSort();
}

// Works in two passes: the first checks every track and only collects, the second applies. A false
// result therefore leaves the model as it was. It also refuses while a sort is pending or the
// source has another size than the shown one.
bool TrackListModel::updateInPlace(const TrackList& updated) {
  if (sorter_.pending() || source_.size() != shown_.source.size()) return false;
  struct Update {
    int position;
    int row;  // shown, or -1 when a search hides it
    const Track* track;
  };
  QList<Update> updates;
  for (const Track& now : updated) {
    const QList<int> places = orderedIndexesOfId(now.id);
    if (places.isEmpty()) return false;
    for (const int ordered : places) {
      const int position = shown_.order[ordered];
      // A new sort key could move the row and new searched texts could change what a search finds,
      // and neither the order nor the index is rebuilt here. Under a sort by title, a changed
      // title is refused for this reason.
      if (!(sortKeyOf(now, shown_.choice.field) == shown_.keys[ordered]) ||
          !sameSearchedTexts(shownTrack(position), now))
        return false;
      updates.append({position, rowOfOrderedIndex(ordered), &now});
    }
  }
  for (const Update& u : std::as_const(updates)) {
    updated_.insert(u.position, *u.track);
    if (u.row >= 0) emit dataChanged(index(u.row), index(u.row));
  }
  return true;
}

const Track& TrackListModel::shownTrack(int position) const {
  if (!updated_.isEmpty())
    if (const auto it = updated_.constFind(position); it != updated_.cend()) return *it;
  return shown_.source[position];
}

// The newer versions are keyed by position in the source, so each place of the sorted list is
// translated through `order` first.
TrackList TrackListModel::ordered() const {
  TrackList list = shown_.tracks();
  if (!updated_.isEmpty())
    for (int i = 0; i < list.size(); ++i)
      if (const auto it = updated_.constFind(shown_.order[i]); it != updated_.cend()) list[i] = *it;
  return list;
}

// The newer versions, the search index and the id lookup all refer to positions in the list being
// replaced, so they must change together with it. The new list may bring its own lookup; otherwise
// one is built at first use.
void TrackListModel::takeShown(const SortedTracks& next) {
  shown_ = next;
  updated_.clear();
  searchIndex_.reset();
  places_ = shown_.places;
}

void TrackListModel::setSortChoice(SortChoice choice) {
  if (choice == choice_) return;
  choice_ = choice;
  requestSort();
}

void TrackListModel::setQuery(const QString& query) {
  // Blanks at the ends do not affect the search: going from "abc" to "abc " stores the text as
  // typed but leaves the rows alone.
  const bool sameFilter = query.trimmed() == query_.trimmed();
  query_ = query;
  if (sameFilter) return;
  if (query_.trimmed().isEmpty()) {
    refilter(std::nullopt);
  } else {
    refilter(searchIndex().matchingRows(query_));
  }
}

void TrackListModel::prepareSearch() {
  sorter_.makeSearchTexts();
  if (searchPrepared() || indexing_.isRunning()) return;
  // A list below the sorter's synchronous limit is indexed right here; a longer one goes to a
  // worker.
  if (shown_.size() < sorter_.synchronousLimit()) {
    searchIndex();
    return;
  }
  // The closure takes its own copy of the list, so `shown_` can be replaced while the worker
  // reads.
  indexing_.setFuture(QtConcurrent::run(
      [list = shown_] { return std::make_shared<const TrackSearchIndex>(list.source, list.order); }));
}

const TrackSearchIndex& TrackListModel::searchIndex() {
  // Takes the index a worker has finished for this list, if there is one. A search that comes
  // earlier builds its own here and waits for it.
  if (!searchIndex_)
    searchIndex_ = shown_.searchIndex ? shown_.searchIndex
                                      : std::make_shared<const TrackSearchIndex>(shown_.source, shown_.order);
  return *searchIndex_;
}

void TrackListModel::setCurrentTrackId(const QString& id) {
  if (id == currentId_) return;
  const QString previous = currentId_;
  // Set before the rows are announced, because a view may read them again during the signal. Both
  // the row that loses the mark and the one that gains it are told.
  currentId_ = id;
  notifyRowsOf({previous, currentId_}, {IsCurrentRole});
  emit currentTrackIdChanged();
}

void TrackListModel::notifyPicked(const QString& trackId) {
  // An empty id stands for all rows.
  if (!trackId.isEmpty()) {
    notifyRowsOf({trackId}, {PickedRole});
  } else if (rowCount() > 0) {
    emit dataChanged(index(0), index(rowCount() - 1), {PickedRole});
  }
}

void TrackListModel::setDateLocale(const QLocale& locale) {
  if (locale == dateLocale_) return;
  dateLocale_ = locale;
  if (shown_.choice.field == SortField::date && rowCount() > 0)
    emit dataChanged(index(0), index(rowCount() - 1), {DetailRole});
}

int TrackListModel::orderedIndexOfId(const QString& id) const {
  const QList<int> places = orderedIndexesOfId(id);
  return places.isEmpty() ? -1 : places.first();
}

QList<int> TrackListModel::orderedIndexesOfId(const QString& id) const {
  // Built at the first lookup after a new list and reused until the next one. One id can have
  // several places.
  if (!places_) places_ = std::make_shared<const TrackPlaces>(shown_);
  return places_->of(id, shown_);
}

int TrackListModel::rowOfOrderedIndex(int ordered) const {
  if (!filtered_) return ordered;
  // `filtered_` is ascending, so a binary search finds the row. With {2, 5, 9}, ordered index 5 is
  // row 1, while 6 lands on 9, does not match and gives -1.
  const auto it = std::lower_bound(filtered_->cbegin(), filtered_->cend(), ordered);
  return it != filtered_->cend() && *it == ordered ? int(it - filtered_->cbegin()) : -1;
}

QString TrackListModel::scrollLabelAt(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return scrollLabel(trackAtRow(row), shown_.choice.field, dateLocale_);
}

void TrackListModel::requestSort() {
  sorter_.request(source_, choice_);
  reportSorting();
}

void TrackListModel::reportSorting() {
  if (sorter_.pending() == sorting_) return;
  sorting_ = sorter_.pending();
  emit sortingChanged();
}

void TrackListModel::show(const SortUpdate& update) {
  const int before = rowCount();
  // Keeps the old list alive past the change, so that its last reference can be handed to
  // `releaseInBackground` at the end instead of being dropped here.
  SortedTracks previous = shown_;
  const bool choiceChanged = update.result.choice != shown_.choice;
  // The steps count in ordered indexes, which are not the view's rows while a search is on; a
  // filtered list therefore goes to the reset below.
  if (update.steps && !filtered_) {
    showStepByStep(update);
  } else if (!filtered_ && !choiceChanged && sameTracksReordered(shown_, update.result)) {
    // Told as a new order of the same rows, the view keeps its place; a reset takes it to the top.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    takeShown(update.result);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  } else {
    beginResetModel();
    takeShown(update.result);
    // Belongs inside the reset and after the new list is in place: the old `filtered_` holds
    // indexes into the previous order.
    applyFilter();
    endResetModel();
  }
  if (rowCount() != before) emit countChanged();
  if (before == 0 && rowCount() > 0 && !rowsLogged_) {
    // When a start's list is usable, for whoever measures it.
    rowsLogged_ = true;
    qCInfo(lcLibrary) << "track list: showing" << rowCount() << "tracks";
  }
  if (choiceChanged) emit sortChoiceChanged();
  reportSorting();
  releaseInBackground(std::move(previous));
}

void TrackListModel::showStepByStep(const SortUpdate& update) {
  const SortSteps& steps = *update.steps;
  const SortedTracks& next = update.result;
  // Pointers to the tracks row by row, changed along with each announced step. They point into the
  // shown list, its newer versions and `next`, so none of these may change until the steps are
  // done.
  QList<const Track*> rows;
  rows.reserve(std::max(shown_.size(), next.size()));
  for (int i = 0; i < shown_.size(); ++i) rows.append(&orderedTrack(i));
  stepping_ = std::move(rows);
  const auto removedRuns = runsOf(steps.removed);
  // Removed rows are numbered as in the old list, so the runs go from the back: taking out row 5
  // first leaves rows 1 to 2 where they were. Inserted rows are numbered as in the new list and go
  // from the front.
  for (auto run = removedRuns.crbegin(); run != removedRuns.crend(); ++run) {
    beginRemoveRows({}, run->first, run->second);
    stepping_->remove(run->first, run->second - run->first + 1);
    endRemoveRows();
  }
  for (const auto& [first, last] : runsOf(steps.inserted)) {
    beginInsertRows({}, first, last);
    stepping_->insert(first, last - first + 1, nullptr);
    for (int row = first; row <= last; ++row) (*stepping_)[row] = &next.at(row);
    endInsertRows();
  }
  stepping_.reset();  // its rows may point at tracks updated in place, which go next
  takeShown(update.result);
  // Numbered as in the new list, so this has to wait until that list is in place.
  for (const auto& [first, last] : runsOf(steps.changed)) emit dataChanged(index(first), index(last));
}

// Sends no signals itself; the caller has to have a model reset open around it.
void TrackListModel::applyFilter() {
  if (query_.trimmed().isEmpty()) {
    filtered_.reset();
    return;
  }
  filtered_ = searchIndex().matchingRows(query_);
}

// Tells the view which rows leave and which come, so the rows that stay keep their place.
void TrackListModel::refilter(std::optional<QList<int>> next) {
  // An empty `next` means that no search is on, and every ordered index counts as a row.
  const int before = rowCount();
  const QList<int> from = filtered_ ? *filtered_ : allRows(orderedCount());
  const QList<int> to = next ? *next : allRows(orderedCount());
  const RowChanges changes = rowChangesBetween(from, to);
  const auto removedRuns = runsOf(changes.removed);
  const auto insertedRuns = runsOf(changes.inserted);
  // Both kinds of run count together: 1500 removed and 600 inserted make 2100 and reset the view,
  // while exactly 2000 are still told one by one.
  if (removedRuns.size() + insertedRuns.size() > kMaxFilterRuns) {
    beginResetModel();
    filtered_ = std::move(next);
    endResetModel();
  } else {
    // Going from {1, 3, 4} to {1, 2, 4}, row 1 is removed, leaving {1, 4}; then a place is opened
    // at row 1 and filled from `to` with 2.
    QList<int> rows = from;
    for (auto run = removedRuns.crbegin(); run != removedRuns.crend(); ++run) {
      beginRemoveRows({}, run->first, run->second);
      rows.remove(run->first, run->second - run->first + 1);
      // Stored between the begin and end calls, so that the row count already matches when the
      // view is told the step is over.
      filtered_ = rows;
      endRemoveRows();
    }
    for (const auto& [first, last] : insertedRuns) {
      beginInsertRows({}, first, last);
      rows.insert(first, last - first + 1, 0);
      for (int row = first; row <= last; ++row) rows[row] = to[row];
      filtered_ = rows;
      endInsertRows();
    }
    // The rows are the same by now; this only puts back the empty state when no search is on.
    filtered_ = std::move(next);
  }
  if (rowCount() != before) emit countChanged();
  // Compares the rows themselves, as a search can swap some for others and leave the count
  // unchanged.
  if (from != to) emit rowsFiltered();
}

void TrackListModel::notifyRowsOf(std::initializer_list<QString> ids, const QList<int>& roles) {
  for (const QString& id : ids) {
    // A track listed more than once has each of its rows told, and places hidden by the search are
    // passed over.
    for (const int ordered : orderedIndexesOfId(id)) {
      if (const int row = rowOfOrderedIndex(ordered); row >= 0)
        emit dataChanged(index(row), index(row), roles);
    }
  }
}

}  // namespace qlm
