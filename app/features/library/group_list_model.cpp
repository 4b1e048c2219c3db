/*
 * Holds a filtered copy of one section's groups and turns library and search changes into row
 * signals. `refresh` builds the wanted list, compares it with `shown_`, then removes, inserts and
 * updates rows in that order, because each step relies on the row numbers the one before it
 * leaves.
 */
#include "features/library/group_list_model.h"

#include "core/utils/display_format.h"
#include "core/utils/lower_case.h"
#include "features/library/track_group.h"
#include "features/library/track_list/row_runs.h"

namespace qlm {

// The query " Ab " becomes "ab" and matches "Cabaret"; a blank query matches every name.
bool nameMatches(const QString& name, const QString& query) {
  const QString q = query.trimmed().toLower();
  return q.isEmpty() || lowerCased(name).contains(q);
}

GroupListModel::GroupListModel(std::shared_ptr<LibraryGroups> groups, QObject* parent)
    : QAbstractListModel(parent), groups_(std::move(groups)) {
  connect(groups_.get(), &LibraryGroups::changed, this, &GroupListModel::refresh);
  refresh();
}

int GroupListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

QVariant GroupListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TrackGroup& g = shown_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return g.name;
    case TrackCountRole:
      return int(g.tracks.size());
    case DurationTextRole:
      return formatDurationMs(g.durationMs());
    case ArtworkIdsRole:
      return g.artworkIds();
    default:
      return {};
  }
}

QHash<int, QByteArray> GroupListModel::roleNames() const {
  return {{NameRole, "name"},
          {TrackCountRole, "trackCount"},
          {DurationTextRole, "durationText"},
          {ArtworkIdsRole, "artworkIds"}};
}

// The rows are emptied before `refresh`, so its walk never compares groups of two different
// sections.
void GroupListModel::setSection(AppSection section) {
  if (section == section_) return;
  section_ = section;
  beginResetModel();  // another kind of group altogether
  shown_.clear();
  endResetModel();
  refresh();
}

void GroupListModel::setQuery(const QString& query) {
  // Blanks around the text do not affect matching: going from "ab" to "ab " keeps the new text but
  // leaves the rows alone.
  if (query.trimmed() == query_.trimmed()) {
    query_ = query;
    return;
  }
  query_ = query;
  refresh();
}

// The pointer aims into `shown_` and is good only until the next refresh or section change.
const TrackGroup* GroupListModel::groupAt(int row) const {
  return row >= 0 && row < shown_.size() ? &shown_[row] : nullptr;
}

namespace {

// Compares what `data` derives from the tracks, so a difference elsewhere in them causes no
// dataChanged.
bool sameRow(const TrackGroup& a, const TrackGroup& b) {
  return a.tracks.size() == b.tracks.size() && a.durationMs() == b.durationMs() &&
         a.artworkIds() == b.artworkIds();
}

}  // namespace

// Both lists are in group order, so one walk finds the rows that leave, come or change.
void GroupListModel::refresh() {
  QList<TrackGroup> next;
  // While the library loads, `next` stays empty and every row leaves.
  if (!groups_->loading()) {
    for (const TrackGroup& g : groups_->groupsOf(section_)) {
      if (nameMatches(g.name, query_)) next.append(g);
    }
  }
  QList<int> removed;   // rows of shown_
  QList<int> inserted;  // rows of next
  QList<int> changed;   // rows of next
  for (qsizetype i = 0, j = 0; i < shown_.size() || j < next.size();) {
    // A list that has run out makes the rest of the other one inserted (1) or removed (-1). With
    // A, C shown and B, C wanted, A is removed at row 0, B inserted at row 0 and C kept.
    const int order = i == shown_.size() ? 1 : j == next.size() ? -1 : groupOrder(shown_[i], next[j]);
    if (order < 0) {
      removed.append(int(i++));
    } else if (order > 0) {
      inserted.append(int(j++));
    } else {
      if (!sameRow(shown_[i], next[j])) changed.append(int(j));
      ++i;
      ++j;
    }
  }
  const int before = rowCount();
  const auto removedRuns = runsOf(removed);
  // Last run first: removing rows 1 and 3 from the front would move row 3 to 2 before its turn.
  for (auto run = removedRuns.crbegin(); run != removedRuns.crend(); ++run) {
    beginRemoveRows({}, run->first, run->second);
    shown_.remove(run->first, run->second - run->first + 1);
    endRemoveRows();
  }
  // First run first: these are rows of `next`, and by the time a run is reached all rows before it
  // are in place, so its numbers fit `shown_` as they are.
  for (const auto& [first, last] : runsOf(inserted)) {
    beginInsertRows({}, first, last);
    for (int row = first; row <= last; ++row) shown_.insert(row, next[row]);
    endInsertRows();
  }
  shown_ = std::move(next);  // the same groups in the same rows, with their current tracks
  // Sent after `shown_` is replaced, since views answer by reading `data`.
  for (const auto& [first, last] : runsOf(changed)) emit dataChanged(index(first), index(last));
  // Only the net count matters: one row out and one in gives no signal.
  if (rowCount() != before) emit countChanged();
}

}  // namespace qlm
