#pragma once
// The rows of one track list: the caller's tracks sorted by the list's sort choice and, while a
// query is typed, filtered by it. Sorting happens only when a different list instance or another
// choice arrives; the search texts are made once per sorted list. Rows are read lazily by the view.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "features/library/sort_choice.h"
#include "features/library/track_filter.h"

namespace qlm {

class TrackListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Track list models belong to their page")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
  Q_PROPERTY(int sortField READ sortFieldIndex NOTIFY sortChoiceChanged)
  Q_PROPERTY(QString currentTrackId READ currentTrackId NOTIFY currentTrackIdChanged)

 public:
  enum Role {
    TrackIdRole = Qt::UserRole + 1,
    TitleRole,
    DetailRole,
    ArtworkIdRole,
    DurationMsRole,
    PlayCountRole,
    IsMissingRole,
    IsCurrentRole,
    DurationTextRole,
    PlayCountTextRole,
  };

  explicit TrackListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  /// The caller's tracks in its own order. The same list instance again changes nothing.
  void setTracks(const TrackList& tracks);
  void setSortChoice(SortChoice choice);
  /// The search text; blank shows every track.
  void setQuery(const QString& query);
  /// Makes the search texts now (when search mode starts), so the first typed character is fast.
  void prepareSearch();
  void setCurrentTrackId(const QString& id);

  const TrackList& sourceTracks() const { return source_; }
  /// The whole sorted list (never the filtered one): what a click plays.
  const TrackList& ordered() const { return sorted_; }
  SortChoice sortChoice() const { return choice_; }
  int sortFieldIndex() const { return static_cast<int>(choice_.field); }
  QString currentTrackId() const { return currentId_; }

  const Track& trackAtRow(int row) const { return sorted_[orderedIndexOfRow(row)]; }
  int orderedIndexOfRow(int row) const { return filtered_ ? (*filtered_)[row] : row; }
  /// Position of the first track with this id in the sorted list, or -1.
  int orderedIndexOfId(const QString& id) const;
  /// The label of the fast scroll bubble for a shown row.
  Q_INVOKABLE QString scrollLabelAt(int row) const;

 signals:
  void countChanged();
  void sortChoiceChanged();
  void currentTrackIdChanged();

 private:
  void rebuild();
  void applyFilter();
  void notifyCurrentRows(const QString& id);

  TrackList source_;
  SortChoice choice_;
  QString query_;
  QString currentId_;
  TrackList sorted_;
  std::optional<TrackSearchIndex> searchIndex_;  // made on the first typed query of a sorted list
  std::optional<QList<int>> filtered_;           // indices into sorted_ while a query is typed
};

}  // namespace qlm
