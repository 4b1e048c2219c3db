#pragma once
// The rows of the groups screen: the albums, artists or genres of the library whose names pass
// the search text (`nameMatches`), in the groups' order. A change of the library or of the search
// text removes and inserts only the rows that leave or come, so the list keeps its place.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <memory>

#include "features/library/library_groups.h"

namespace qlm {

/// True when the trimmed, lower-cased query is empty or lies in the lower-cased name.
bool nameMatches(const QString& name, const QString& query);

class GroupListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Group lists belong to the groups screen")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role { NameRole = Qt::UserRole + 1, TrackCountRole, DurationTextRole, ArtworkIdsRole };

  explicit GroupListModel(std::shared_ptr<LibraryGroups> groups, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setSection(AppSection section);
  void setQuery(const QString& query);
  /// The group of a shown row, or null.
  const TrackGroup* groupAt(int row) const;

 signals:
  void countChanged();

 private:
  void refresh();

  std::shared_ptr<LibraryGroups> groups_;
  AppSection section_ = AppSection::albums;
  QString query_;
  QList<TrackGroup> shown_;
};

}  // namespace qlm
