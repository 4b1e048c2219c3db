/*
 * Keeps the shown rows as two parallel lists, indices into a shared listing and one look per row,
 * and answers the view's reads from them. A call to show picks the gentlest update that fits:
 * changed looks only, rows added among the kept ones, or a full reset. The listing, order and
 * looks must change together, since entryAt and lookAt index them by the same row without checking
 * bounds.
 */
#include "features/import/cloud/cloud_browser_model.h"

namespace qlm {

namespace {

QString markOf(CloudRowKind kind) {
  switch (kind) {
    case CloudRowKind::folder:
      return QStringLiteral("chevron");
    case CloudRowKind::waiting:
      return QStringLiteral("spinner");
    case CloudRowKind::downloading:
      return QStringLiteral("progress");
    case CloudRowKind::failed:
      return QStringLiteral("retry");
    case CloudRowKind::inLibrary:
      return QStringLiteral("check");
    case CloudRowKind::available:
      break;
  }
  return QStringLiteral("download");
}

}  // namespace

CloudBrowserModel::CloudBrowserModel(QObject* parent) : QAbstractListModel(parent) {}

int CloudBrowserModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(order_.size());
}

QVariant CloudBrowserModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const CloudEntry& entry = entryAt(index.row()).entry;
  const CloudRowLook& look = looks_[index.row()];
  switch (role) {
    case NameRole:
      return entry.name;
    case IsFolderRole:
      return entry.isFolder;
    case MarkRole:
      return markOf(look.kind);
    case ProgressRole:
      // Progress may be unset, for which the view gets -1.
      return look.progress.value_or(-1.0);
    case SubtitleRole:
      return cloudRowSubtitle(entry, look.kind, look.progress, localeName_);
    case WarningRole:
      return look.kind == CloudRowKind::failed;
    default:
      return {};
  }
}

QHash<int, QByteArray> CloudBrowserModel::roleNames() const {
  return {{NameRole, "name"},         {IsFolderRole, "isFolder"}, {MarkRole, "mark"},
          {ProgressRole, "progress"}, {SubtitleRole, "subtitle"}, {WarningRole, "warning"}};
}

void CloudBrowserModel::show(CloudListedEntries listed, QList<int> order, QList<CloudRowLook> looks) {
  Q_ASSERT(order.size() == looks.size());
  // Listings compare by pointer here, so an equal list held in another object falls through to the
  // entry-by-entry check. That check dereferences the listing, which must therefore not be null.
  if (listed == listed_ && order == order_) {
    changeLooks(std::move(looks));
  } else if (keepsRowsOf(*listed, order)) {
    grow(std::move(listed), std::move(order), std::move(looks));
  } else {
    const int countBefore = rowCount();
    beginResetModel();
    listed_ = std::move(listed);
    order_ = std::move(order);
    looks_ = std::move(looks);
    endResetModel();
    if (rowCount() != countBefore) emit countChanged();
  }
}

void CloudBrowserModel::changeLooks(QList<CloudRowLook> looks) {
  // Tell the view of each run of rows whose look changed.
  const QList<CloudRowLook> before = std::exchange(looks_, std::move(looks));
  for (qsizetype row = 0; row < looks_.size(); ++row) {
    // Comparing by index is sound because show calls this only when the order is unchanged, so
    // both lists have the same length. If rows 2, 3 and 5 changed, two signals go out: 2 to 3,
    // then 5 to 5.
    if (looks_[row] == before[row]) continue;
    qsizetype last = row;
    while (last + 1 < looks_.size() && looks_[last + 1] != before[last + 1]) ++last;
    emit dataChanged(index(int(row)), index(int(last)), {MarkRole, ProgressRole, SubtitleRole, WarningRole});
    row = last;
  }
}

bool CloudBrowserModel::keepsRowsOf(const QList<CloudListedEntry>& listed, const QList<int>& order) const {
  const qsizetype known = listed_->size();
  // An empty old listing has no rows worth keeping, and a shorter new one cannot contain all the
  // old entries.
  if (known == 0 || listed.size() < known) return false;
  for (qsizetype i = 0; i < known; ++i) {
    if (listed[i].entry != (*listed_)[i].entry) return false;
  }
  qsizetype kept = 0;
  for (int shown : order) {
    // Indices from the old size upwards are new entries and may stand anywhere. With 3 known
    // entries and rows {2, 0}, the order {2, 4, 0, 3} passes, while {0, 4, 2} fails at its first
    // index.
    if (shown >= known) continue;
    if (kept == order_.size() || order_[kept] != shown) return false;
    ++kept;
  }
  // Fewer matches than old rows means that one has dropped out of the order.
  return kept == order_.size();
}

void CloudBrowserModel::grow(CloudListedEntries listed, QList<int> order, QList<CloudRowLook> looks) {
  const qsizetype known = listed_->size();
  const int countBefore = rowCount();
  // The new rows first come in at the end, then every row moves to its place: the view keeps the
  // rows it made and only reads their roles again, where a reset would make them all anew.
  QList<int> appended = order_;
  QList<CloudRowLook> appendedLooks = looks_;
  for (qsizetype row = 0; row < order.size(); ++row) {
    if (order[row] < known) continue;
    appended.append(order[row]);
    appendedLooks.append(looks[row]);
  }
  // New entries that the search filters out add no rows, and an insert of an empty range must not
  // be announced. From {2, 0} to {2, 4, 0, 3}, this step gives {2, 0, 4, 3}.
  if (appended.size() > countBefore) {
    beginInsertRows({}, countBefore, int(appended.size()) - 1);
    // Copied, not moved, because it is assigned again below. The appended indices need the longer
    // listing before endInsertRows lets the view read them.
    listed_ = listed;
    order_ = std::move(appended);
    looks_ = std::move(appendedLooks);
    endInsertRows();
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  listed_ = std::move(listed);
  order_ = std::move(order);
  looks_ = std::move(looks);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  if (rowCount() != countBefore) emit countChanged();
}

void CloudBrowserModel::retranslate(const QString& localeName) {
  localeName_ = localeName;
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {SubtitleRole});
}

}  // namespace qlm
