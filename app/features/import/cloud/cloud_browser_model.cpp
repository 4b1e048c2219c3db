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
  if (listed == listed_ && order == order_) {
    // Same rows: tell the view of each run of rows whose look changed.
    const QList<CloudRowLook> before = std::exchange(looks_, std::move(looks));
    for (qsizetype row = 0; row < looks_.size(); ++row) {
      if (looks_[row] == before[row]) continue;
      qsizetype last = row;
      while (last + 1 < looks_.size() && looks_[last + 1] != before[last + 1]) ++last;
      emit dataChanged(index(int(row)), index(int(last)),
                       {MarkRole, ProgressRole, SubtitleRole, WarningRole});
      row = last;
    }
    return;
  }
  const int countBefore = rowCount();
  beginResetModel();
  listed_ = std::move(listed);
  order_ = std::move(order);
  looks_ = std::move(looks);
  endResetModel();
  if (rowCount() != countBefore) emit countChanged();
}

void CloudBrowserModel::retranslate(const QString& localeName) {
  localeName_ = localeName;
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {SubtitleRole});
}

}  // namespace qlm
