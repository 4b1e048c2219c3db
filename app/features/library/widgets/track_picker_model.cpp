/*
 * Offers a snapshot of the library's tracks for choosing several. open fills all_ in title order
 * and shows all of it; a search then rebuilds only visible_, the positions in all_ that are shown,
 * without reading or sorting the library again. The selection is a separate set of ids, so it
 * outlasts a search, and result walks all_ to return the chosen ids in list order. Positions in
 * visible_ hold only for the all_ they were made from, so open renews both within one model reset.
 */
#include "features/library/widgets/track_picker_model.h"

#include <QQmlEngine>
#include <algorithm>

#include "core/db/track_repository.h"
#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "features/library/natural_key.h"

namespace qlm {

TrackPickerModel::TrackPickerModel(QObject* parent) : QAbstractListModel(parent) {}

TrackPickerModel::TrackPickerModel(ProviderContainer& c, QObject* parent)
    : QAbstractListModel(parent), c_(&c) {}

void TrackPickerModel::componentComplete() { c_ = qmlContainer(qmlEngine(this)); }

int TrackPickerModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

QVariant TrackPickerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= visible_.size()) return {};
  // Two steps lead from row to track: with visible_ holding 2 and 5, row 1 shows all_[5].
  const Choice& choice = all_.at(visible_.at(index.row()));
  switch (role) {
    case TrackIdRole:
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

QHash<int, QByteArray> TrackPickerModel::roleNames() const {
  return {{TrackIdRole, "trackId"}, {TitleRole, "title"}, {ArtistRole, "artist"}, {SelectedRole, "selected"}};
}

void TrackPickerModel::open(const QStringList& preselected) {
  beginResetModel();
  all_.clear();
  struct Keyed {
    NaturalKey key;
    Choice choice;
  };
  std::vector<Keyed> keyed;
  if (c_) {
    for (const Track& track : c_->read(trackRepositoryProvider).all()->toList())
      if (!track.isMissing) keyed.push_back({NaturalKey(track.title), {track.id, track.title, track.artist}});
  }
  // The stable sort keeps tracks with equal title keys in the order the repository gave them.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  for (Keyed& k : keyed) all_.append(std::move(k.choice));
  // An id that matches no offered track stays in the set and counts in selectedText, but result
  // leaves it out.
  selected_ = QSet<QString>(preselected.begin(), preselected.end());
  search_.clear();
  visible_.clear();
  for (int i = 0; i < all_.size(); ++i) visible_.append(i);
  endResetModel();
  emit searchChanged();
  emit selectionChanged();
}

void TrackPickerModel::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  beginResetModel();
  filter();
  endResetModel();
  emit searchChanged();
  // The selection has not changed, but selectAllLabel depends on the visible rows and is announced
  // by this signal.
  emit selectionChanged();
}

void TrackPickerModel::filter() {
  visible_.clear();
  // Spaces alone give an empty needle, which shows every track; " Moon " finds "Blue moon", as
  // both sides are lowered.
  const QString needle = search_.trimmed().toLower();
  for (int i = 0; i < all_.size(); ++i) {
    const Choice& choice = all_.at(i);
    if (needle.isEmpty() || choice.title.toLower().contains(needle) ||
        choice.artist.toLower().contains(needle))
      visible_.append(i);
  }
}

QString TrackPickerModel::selectedText() const {
  return qlm::tr("%@ selected", {static_cast<int>(selected_.size())});
}

bool TrackPickerModel::allVisibleSelected() const {
  // all_of is true for an empty range, so without the first test a search with no hits would offer
  // "Deselect All".
  return !visible_.isEmpty() && std::all_of(visible_.begin(), visible_.end(),
                                            [this](int i) { return selected_.contains(all_.at(i).id); });
}

QString TrackPickerModel::selectAllLabel() const {
  return allVisibleSelected() ? qlm::tr("Deselect All") : qlm::tr("Select All");
}

void TrackPickerModel::toggle(int row) {
  if (row < 0 || row >= visible_.size()) return;
  const QString& id = all_.at(visible_.at(row)).id;
  // remove returns false when the id was not in the set, which is the case where it has to be
  // added.
  if (!selected_.remove(id)) selected_.insert(id);
  emit dataChanged(index(row), index(row), {SelectedRole});
  emit selectionChanged();
}

void TrackPickerModel::toggleAllVisible() {
  if (visible_.isEmpty()) return;
  // Decided once, because the loop changes the answer. With two rows, both selected, asking again
  // each turn would remove the first and then keep the second. Selected ids that the search hides
  // are left as they are.
  const bool deselect = allVisibleSelected();
  for (int i : visible_) {
    if (deselect) {
      selected_.remove(all_.at(i).id);
    } else {
      selected_.insert(all_.at(i).id);
    }
  }
  emit dataChanged(index(0), index(static_cast<int>(visible_.size()) - 1), {SelectedRole});
  emit selectionChanged();
}

QStringList TrackPickerModel::result() const {
  QStringList ids;
  for (const Choice& choice : all_)
    if (selected_.contains(choice.id)) ids.append(choice.id);
  return ids;
}

}  // namespace qlm
