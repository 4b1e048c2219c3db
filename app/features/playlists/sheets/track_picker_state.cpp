/*
 * Models a searchable list of tracks with multiple selection. The constructor fixes the choices
 * and their order in all_; visible_ holds the indices that match the search, and a row number
 * always goes through visible_ to reach a choice. The selection is kept by id, apart from both, so
 * filtering never changes it. done() and cancel() both end in finish(), which stores the result
 * and signals the close.
 */
#include "features/playlists/sheets/track_picker_state.h"

#include <algorithm>
#include <numeric>

#include "features/playlists/title_order.h"

namespace qlm {

TrackPickerState::TrackPickerState(const TrackList& library, QSet<QString> initiallySelected, QObject* parent)
    : QAbstractListModel(parent), selected_(std::move(initiallySelected)) {
  TrackList offered;
  offered.reserve(library.size());
  for (const Track& t : library)
    if (!t.isMissing) offered.append(t);
  TitleOrder titles;
  const std::vector<int>& rank = titles.rank(offered);
  std::vector<int> order(offered.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts positions instead of tracks: ranks {2, 0, 1} give the order {1, 2, 0}, so the second
  // offered track comes first.
  std::sort(order.begin(), order.end(), [&rank](int a, int b) { return rank[a] < rank[b]; });
  all_.reserve(order.size());
  for (int i : order) {
    const Track& t = offered[i];
    // The lower-case copies are made once here, so a keystroke only has to compare text.
    all_.push_back(Choice{t.id, t.title, t.artist, t.title.toLower(), t.artist.toLower()});
  }
  visible_.resize(all_.size());
  std::iota(visible_.begin(), visible_.end(), 0);
}

int TrackPickerState::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(visible_.size());
}

QVariant TrackPickerState::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(visible_.size())) return {};
  const Choice& choice = all_[visible_[index.row()]];
  switch (role) {
    case IdRole:
      return choice.id;
    case TitleRole:
      return choice.title;
    case ArtistRole:
      return choice.artist;
    case SelectedRole:
      return selected_.contains(choice.id);
    default:
      return {};
  }
}

QHash<int, QByteArray> TrackPickerState::roleNames() const {
  return {{IdRole, "trackId"}, {TitleRole, "title"}, {ArtistRole, "artist"}, {SelectedRole, "selected"}};
}

// The rows change inside a model reset, so views drop their old indexes. selectionChanged follows
// although the selection is the same, because allVisibleSelected depends on which rows are
// visible.
void TrackPickerState::setSearch(const QString& search) {
  if (search == search_) return;
  search_ = search;
  const QString needle = search.trimmed().toLower();
  beginResetModel();
  visible_.clear();
  for (int i = 0; i < int(all_.size()); ++i)
    if (needle.isEmpty() || all_[i].lowerTitle.contains(needle) || all_[i].lowerArtist.contains(needle))
      visible_.push_back(i);
  endResetModel();
  emit searchChanged();
  emit selectionChanged();
}

bool TrackPickerState::allVisibleSelected() const {
  if (visible_.empty()) return false;
  return std::all_of(visible_.begin(), visible_.end(),
                     [this](int i) { return selected_.contains(all_[i].id); });
}

void TrackPickerState::toggle(int row) {
  if (row < 0 || row >= int(visible_.size())) return;
  const QString& id = all_[visible_[row]].id;
  // QSet::remove returns false when the id was not there, which makes this one line a toggle.
  if (!selected_.remove(id)) selected_.insert(id);
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {SelectedRole});
  emit selectionChanged();
}

void TrackPickerState::toggleAll() {
  if (visible_.empty()) return;
  // Decided once before the loop, as each insert could change the answer. With 2 of 3 visible rows
  // selected, this call selects the third and the next one clears all three; selected ids hidden
  // by the search stay as they are.
  const bool deselect = allVisibleSelected();
  for (int i : visible_) {
    if (deselect)
      selected_.remove(all_[i].id);
    else
      selected_.insert(all_[i].id);
  }
  emit dataChanged(index(0), index(int(visible_.size()) - 1), {SelectedRole});
  emit selectionChanged();
}

// Walks all_ rather than the set, which gives list order, includes choices hidden by the search
// and drops selected ids that are not in the list.
void TrackPickerState::done() {
  if (selected_.isEmpty()) return;
  QStringList chosen;
  for (const Choice& choice : all_)
    if (selected_.contains(choice.id)) chosen.append(choice.id);
  finish(std::move(chosen));
}

void TrackPickerState::cancel() { finish(std::nullopt); }

// Only the first close counts. The result is stored before the signal because the waiting
// coroutine reads it once resumed.
void TrackPickerState::finish(std::optional<QStringList> result) {
  if (closed_) return;
  closed_ = true;
  result_ = std::move(result);
  emit closed();
}

QStringList TrackPickerState::visibleIds() const {
  QStringList ids;
  for (int i : visible_) ids.append(all_[i].id);
  return ids;
}

}  // namespace qlm
