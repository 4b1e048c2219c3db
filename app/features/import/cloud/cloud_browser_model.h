#pragma once
// The rows of the cloud browser: the shown entries of the folder on screen (filtered and sorted)
// with each one's look. New looks for the same rows (a download moved on, the library gained a
// song) change those rows only, so the view keeps its place; so does a further page of the same
// folder, whose rows come in among the shown ones. Another folder, search or order resets the
// model. Texts are made when the view reads a row. UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <memory>
#include <optional>

#include "features/import/cloud/cloud_listed_entry.h"
#include "features/import/cloud/cloud_row_look.h"

namespace qlm {

struct CloudRowLook {
  CloudRowKind kind = CloudRowKind::available;
  std::optional<double> progress;
  bool operator==(const CloudRowLook&) const = default;
};

/// A folder's listed entries, shared between the browser's listings and its rows.
using CloudListedEntries = std::shared_ptr<const QList<CloudListedEntry>>;

class CloudBrowserModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The rows belong to their browser")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  /// `mark` names the trailing mark: "chevron", "spinner", "progress", "retry", "check" or
  /// "download"; `progress` is -1 when unknown; `warning` draws the subtitle and mark in orange.
  enum Role { NameRole = Qt::UserRole + 1, IsFolderRole, MarkRole, ProgressRole, SubtitleRole, WarningRole };

  explicit CloudBrowserModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  /// Shows `order` (indices into `listed`) with one look per shown row.
  void show(CloudListedEntries listed, QList<int> order, QList<CloudRowLook> looks);
  /// The language changed: every row's texts are made again, percentages in `localeName`.
  void retranslate(const QString& localeName);

  const CloudListedEntry& entryAt(int row) const { return (*listed_)[order_[row]]; }
  const CloudRowLook& lookAt(int row) const { return looks_[row]; }

 signals:
  void countChanged();

 private:
  void changeLooks(QList<CloudRowLook> looks);
  /// `order` of `listed` shows every row shown now, in the same order, and adds rows only of
  /// entries listed after those of the shown listing (a further page of the same folder).
  bool keepsRowsOf(const QList<CloudListedEntry>& listed, const QList<int>& order) const;
  void grow(CloudListedEntries listed, QList<int> order, QList<CloudRowLook> looks);

  CloudListedEntries listed_ = std::make_shared<const QList<CloudListedEntry>>();
  QList<int> order_;
  QList<CloudRowLook> looks_;
  QString localeName_ = QStringLiteral("en");
};

}  // namespace qlm
