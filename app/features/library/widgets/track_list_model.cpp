/*
 * Turns a caller's track list into view rows in two steps: rebuild sorts the source into sorted_,
 * then applyFilter stores the positions of the matching tracks in filtered_, or leaves it unset
 * for a blank query. New tracks or a new sort choice run both steps, a new query only the second.
 * While a filter is on, a row number is not a position in sorted_, so rows are read through
 * trackAtRow. A change of the current track keeps the rows and refreshes only those it touches.
 */
#include "features/library/widgets/track_list_model.h"

#include "core/utils/display_format.h"
#include "features/library/row_texts.h"

namespace qlm {

TrackListModel::TrackListModel(QObject* parent) : QAbstractListModel(parent) {}

int TrackListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return filtered_ ? int(filtered_->size()) : int(sorted_.size());
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const {
  // trackAtRow does no range check of its own, so a stale or foreign index has to stop here.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Track& t = trackAtRow(index.row());
  switch (role) {
    case TrackIdRole: return t.id;
    case Qt::DisplayRole:
    case TitleRole: return rowTitle(t, choice_.field);
    case DetailRole: return rowDetail(t, choice_.field);
    case ArtworkIdRole: return t.artworkId;
    case DurationMsRole: return t.durationMs;
    case PlayCountRole: return t.playCount;
    case IsMissingRole: return t.isMissing;
    case IsCurrentRole: return !currentId_.isEmpty() && t.id == currentId_;
    case DurationTextRole: return formatRowDuration(t.durationMs);
    case PlayCountTextRole: return formatPlayCount(t.playCount);
    default: return {};
  }
}

QHash<int, QByteArray> TrackListModel::roleNames() const {
  return {{TrackIdRole, "trackId"},       {TitleRole, "title"},         {DetailRole, "detail"},
          {ArtworkIdRole, "artworkId"},   {DurationMsRole, "durationMs"}, {PlayCountRole, "playCount"},
          {IsMissingRole, "isMissing"},   {IsCurrentRole, "isCurrent"},   {DurationTextRole, "durationText"},
          {PlayCountTextRole, "playCountText"}};
}

void TrackListModel::setTracks(const TrackList& tracks) {
  // The tracks themselves are not compared: an equal list with storage of its own counts as new
  // and is sorted again.
  if (tracks.isSharedWith(source_) && tracks.size() == source_.size()) return;
  source_ = tracks;
  rebuild();
}

void TrackListModel::setSortChoice(SortChoice choice) {
  if (choice == choice_) return;
  choice_ = choice;
  rebuild();
  emit sortChoiceChanged();
}

void TrackListModel::setQuery(const QString& query) {
  // Outer spaces do not count: going from "moon" to "moon " stores the new text but resets no
  // rows.
  if (query.trimmed() == query_.trimmed()) {
    query_ = query;
    return;
  }
  const int before = rowCount();
  beginResetModel();
  query_ = query;
  applyFilter();
  endResetModel();
  if (rowCount() != before) emit countChanged();
}

void TrackListModel::prepareSearch() {
  if (!searchIndex_) searchIndex_.emplace(sorted_);
}

void TrackListModel::setCurrentTrackId(const QString& id) {
  if (id == currentId_) return;
  const QString previous = currentId_;
  currentId_ = id;
  // The old row must lose its mark and the new one gain it. currentId_ is set first because data
  // compares against it when the view reads the rows again.
  notifyCurrentRows(previous);
  notifyCurrentRows(currentId_);
  emit currentTrackIdChanged();
}

int TrackListModel::orderedIndexOfId(const QString& id) const {
  for (int i = 0; i < sorted_.size(); ++i) {
    if (sorted_[i].id == id) return i;
  }
  return -1;
}

QString TrackListModel::scrollLabelAt(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return scrollLabel(trackAtRow(row), choice_.field);
}

void TrackListModel::rebuild() {
  const int before = rowCount();
  beginResetModel();
  sorted_ = sortTracks(source_, choice_);
  // The index belongs to the previous order, and its row numbers would now point at other tracks.
  // applyFilter makes a new one only when a query is set.
  searchIndex_.reset();
  applyFilter();
  endResetModel();
  if (rowCount() != before) emit countChanged();
}

void TrackListModel::applyFilter() {
  if (query_.trimmed().isEmpty()) {
    filtered_.reset();
    return;
  }
  prepareSearch();
  filtered_ = searchIndex_->matchingRows(query_);
}

void TrackListModel::notifyCurrentRows(const QString& id) {
  if (id.isEmpty()) return;
  // The loop does not stop at the first hit, since one id may stand in several rows.
  for (int row = 0; row < rowCount(); ++row) {
    if (trackAtRow(row).id == id) emit dataChanged(index(row), index(row), {IsCurrentRole});
  }
}

}  // namespace qlm
