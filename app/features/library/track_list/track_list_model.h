#pragma once
// The rows of one track list: the caller's tracks sorted by the list's sort choice and, while a
// query is typed, filtered by it. Sorting happens only when a different list instance or another
// choice arrives, on a worker for long lists (TrackListSorter); until its result arrives the rows
// stay what they were. A list that only gained, lost or changed tracks is updated row by row, so
// the view keeps its rows, and so is a query narrowed or widened; another choice resets the model.
// The search texts are made once search starts: for a long list on a worker (and from then on
// with each long sorted list on the sorting worker), for a short one at once. Dates follow the interface
// language. Rows are read lazily by the view. A track's rows (the playing one's, a listened one's)
// are found through the places kept with the sorted list (TrackPlaces), not by reading every row.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QLocale>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "features/library/sort_choice.h"
#include "features/library/track_filter.h"
#include "features/library/track_list/track_list_sorter.h"
#include "features/library/track_places.h"

namespace qlm {

class TrackListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Track list models belong to their page")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
  Q_PROPERTY(int sortField READ sortFieldIndex NOTIFY sortChoiceChanged)
  Q_PROPERTY(QString currentTrackId READ currentTrackId NOTIFY currentTrackIdChanged)
  /// True while a list or choice is being sorted and the rows still show the previous one.
  Q_PROPERTY(bool sorting READ sorting NOTIFY sortingChanged)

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
    PickedRole,
  };

  explicit TrackListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  /// The caller's tracks in its own order. The same list instance again changes nothing.
  void setTracks(const TrackList& tracks);
  /// The caller's list holds the same tracks at the same places, and `updated` (each by its id)
  /// now reads as given: their rows show them at once, without sorting the list again. False, and
  /// nothing changes, when that cannot show what a new list would: a track not shown, one that
  /// would move or match a search differently, or a sort still running; the caller then gives the
  /// whole list.
  bool updateInPlace(const TrackList& updated);
  /// Lists with fewer tracks are sorted at once; longer ones on a worker.
  void setSynchronousLimit(int tracks) { sorter_.setSynchronousLimit(tracks); }
  void setSortChoice(SortChoice choice);
  /// The search text; blank shows every track.
  void setQuery(const QString& query);
  /// Starts making the search texts (when search mode starts), so the first typed character is
  /// fast; a character typed before they are ready makes them at once.
  void prepareSearch();
  /// Whether the shown list's search texts are made.
  bool searchPrepared() const { return searchIndex_ || shown_.searchIndex; }
  void setCurrentTrackId(const QString& id);
  /// Which tracks the picked role reports (selection mode); none: no track is picked.
  void setPickTest(std::function<bool(const QString&)> isPicked) { isPicked_ = std::move(isPicked); }
  /// The picked role of the rows of `trackId` changed (of every row when it is empty).
  void notifyPicked(const QString& trackId = {});
  /// The locale of the "Date" rows and scroll labels; the interface language's by default.
  void setDateLocale(const QLocale& locale);

  /// The newest tracks given, sorted or not yet.
  const TrackList& sourceTracks() const { return source_; }
  /// The whole sorted list the rows show (never the filtered one): what a click plays. A list of
  /// its own, made on each call.
  TrackList ordered() const;
  /// How many tracks the whole sorted list has, and its i-th track.
  int orderedSize() const { return shown_.size(); }
  const Track& orderedAt(int i) const { return shownTrack(shown_.order[i]); }
  /// The newest choice given; the rows follow it once it is sorted.
  SortChoice sortChoice() const { return choice_; }
  int sortFieldIndex() const { return static_cast<int>(shown_.choice.field); }
  QString currentTrackId() const { return currentId_; }
  bool sorting() const { return sorting_; }

  const Track& trackAtRow(int row) const { return orderedTrack(orderedIndexOfRow(row)); }
  int orderedIndexOfRow(int row) const { return filtered_ ? (*filtered_)[row] : row; }
  /// Position of the first track with this id in the sorted list, or -1.
  int orderedIndexOfId(const QString& id) const;
  /// The label of the fast scroll bubble for a shown row.
  Q_INVOKABLE QString scrollLabelAt(int row) const;

 signals:
  void countChanged();
  void sortChoiceChanged();
  void currentTrackIdChanged();
  void sortingChanged();
  /// A typed or cleared query changed which rows show (told after the rows' own changes).
  void rowsFiltered();

 private:
  void requestSort();
  void reportSorting();
  void show(const SortUpdate& update);
  void showStepByStep(const SortUpdate& update);
  void applyFilter();
  void refilter(std::optional<QList<int>> next);
  const TrackSearchIndex& searchIndex();
  /// Tells the view that `roles` changed in every row of one of the (non-empty) `ids`.
  void notifyRowsOf(std::initializer_list<QString> ids, const QList<int>& roles);
  /// The places in the sorted list of the tracks with `id`, ascending.
  QList<int> orderedIndexesOfId(const QString& id) const;
  /// The row that shows the sorted list's track `ordered`, or -1 when a search hides it.
  int rowOfOrderedIndex(int ordered) const;
  const Track& orderedTrack(int i) const {
    return stepping_ ? *(*stepping_)[i] : shownTrack(shown_.order[i]);
  }
  /// The track at `position` of the shown list's source, as updated in place since.
  const Track& shownTrack(int position) const;
  void takeShown(const SortedTracks& next);
  int orderedCount() const { return stepping_ ? int(stepping_->size()) : shown_.size(); }

  TrackList source_;
  SortChoice choice_;
  QString query_;
  QString currentId_;
  SortedTracks shown_;
  QHash<int, Track> updated_;  // tracks of shown_.source updated in place since, by position
  // While the steps of an update are told to the view, the rows between the old list and the new.
  std::optional<QList<const Track*>> stepping_;
  TrackListSorter sorter_;
  bool sorting_ = false;
  bool rowsLogged_ = false;
  std::shared_ptr<const TrackSearchIndex> searchIndex_;  // the shown list's, made with it or on first use
  mutable std::shared_ptr<const TrackPlaces> places_;    // the shown list's, made with it or on first use
  QFutureWatcher<std::shared_ptr<const TrackSearchIndex>> indexing_;  // a long list's, made on a worker
  std::optional<QList<int>> filtered_;  // indices into the sorted rows while a query is typed
  std::function<bool(const QString&)> isPicked_;
  QLocale dateLocale_;
};

}  // namespace qlm
