#pragma once
// The rules of one track list page: its sorted and filtered rows, searching with recent searches,
// playing the whole sorted list from a clicked row (or showing the now-playing screen for the
// current track), shuffling, following the current queue item, the rows' track menus, selection
// mode, and dragging rows to a new place in lists that keep their own order.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include "core/utils/task.h"
#include "features/library/display_prefs.h"
#include "features/library/library_tracks.h"
#include "features/library/recent_searches.h"
#include "features/library/track_list/list_playback.h"
#include "features/library/track_list/track_list_model.h"
#include "features/library/track_list/track_list_selection.h"
#include "features/library/track_list/track_menu_cards.h"
#include "features/library/track_sort_controller.h"
#include "shared/widgets/menu_entry.h"

namespace qlm {

class TrackListPageController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The TrackListKind of the list; fixed once the page is built.
  Q_PROPERTY(int kind READ kindIndex WRITE setKindIndex NOTIFY kindChanged)
  /// Where the tracks come from: a library list of the provider container.
  Q_PROPERTY(qlm::TrackSource* source READ source WRITE setSource NOTIFY sourceChanged)
  /// The list offers "Delete" for its tracks (not for smart lists).
  Q_PROPERTY(bool canDelete READ canDelete WRITE setCanDelete NOTIFY rightsChanged)
  /// The list removes tracks from itself (a playlist): removeRequested.
  Q_PROPERTY(bool hasRemove READ hasRemove WRITE setHasRemove NOTIFY rightsChanged)
  /// The list keeps an order of its own that rows can be dragged in: reorderRequested.
  Q_PROPERTY(bool hasReorder READ hasReorder WRITE setHasReorder NOTIFY rightsChanged)
  /// Rows can be dragged now: the custom order is shown, no query is typed, no selection is made.
  Q_PROPERTY(bool reorderAllowed READ reorderAllowed NOTIFY reorderAllowedChanged)
  Q_PROPERTY(qlm::TrackListSelection* selection READ selection CONSTANT)
  Q_PROPERTY(qlm::TrackListModel* model READ model CONSTANT)
  Q_PROPERTY(qlm::TrackSortController* sort READ sort NOTIFY kindChanged)
  Q_PROPERTY(qlm::RecentSearches* recentSearches READ recentSearches CONSTANT)
  Q_PROPERTY(qlm::DisplayPrefs* displayPrefs READ displayPrefs CONSTANT)
  Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
  Q_PROPERTY(bool currentPlaying READ currentPlaying NOTIFY currentPlayingChanged)

 public:
  explicit TrackListPageController(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  TrackListPageController(ProviderContainer& c, TrackListKind kind, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  int kindIndex() const { return static_cast<int>(kind_); }
  void setKindIndex(int kind);
  TrackSource* source() const { return source_; }
  void setSource(TrackSource* source);
  bool canDelete() const { return canDelete_; }
  void setCanDelete(bool canDelete);
  bool hasRemove() const { return hasRemove_; }
  void setHasRemove(bool hasRemove);
  bool hasReorder() const { return hasReorder_; }
  void setHasReorder(bool hasReorder);
  bool reorderAllowed() const;
  TrackListSelection* selection() { return &selection_; }
  TrackListModel* model() { return &model_; }
  TrackSortController* sort() const { return sort_; }
  RecentSearches* recentSearches() const { return recent_.get(); }
  DisplayPrefs* displayPrefs() const { return displayPrefs_.get(); }
  bool searching() const { return searching_; }
  void setSearching(bool searching);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  bool empty() const { return model_.sourceTracks().isEmpty(); }
  bool currentPlaying() const { return playback_ && playback_->isPlaying(); }

  /// The caller's tracks (playlists, smart lists); a source list replaces them on its next change.
  void setTracks(const TrackList& tracks);

  /// A click on a shown row outside selection mode.
  Q_INVOKABLE void play(int row);
  /// Plays the sorted list shuffled from a random track; leaves search mode.
  Q_INVOKABLE void shuffle();
  /// Enter in the search field: remembers the query.
  Q_INVOKABLE void rememberQuery();
  /// A picked recent search becomes the query and moves to the front.
  Q_INVOKABLE void pickRecent(const QString& text);
  /// Clears the query and ends search mode.
  Q_INVOKABLE void stopSearching();
  /// A row text with the hits of `query` in `color`, as escaped styled text. (The query is an
  /// argument so that a row's binding follows it.)
  Q_INVOKABLE QString highlighted(const QString& text, const QString& query, const QColor& color) const;

  /// The right-click menu of a track's row, and the cards of its "More" popover.
  Q_INVOKABLE QList<qlm::MenuEntry> menuEntries(const QString& trackId) const;
  Q_INVOKABLE qlm::TrackMenuCards menuCards(const QString& trackId) const;
  /// Runs an entry's value of a track's menu.
  Q_INVOKABLE void runTrackAction(const QString& trackId, const QVariant& action);
  /// A row dragged from `from` now stands at `to` (rows of the shown list).
  Q_INVOKABLE void reorder(int from, int to);

 signals:
  void kindChanged();
  void sourceChanged();
  void searchingChanged();
  void queryChanged();
  void emptyChanged();
  void currentPlayingChanged();
  void rightsChanged();
  void reorderAllowedChanged();
  /// Remove this track from the list (lists with hasRemove).
  void removeRequested(const QString& trackId);
  /// Move the track at `from` of the caller's order to `to` (lists with hasReorder).
  void reorderRequested(int from, int to);
  /// Scroll to a row of the shown list; with onlyIfHidden, only when it is not wholly visible.
  void showRow(int row, bool onlyIfHidden);

 private:
  void attach(ProviderContainer& c);
  void followCurrent();
  void applySort();
  void readSource();
  void noteReorderAllowed();
  std::optional<Track> shownTrack(const QString& id) const;
  Task<> shuffleFrom(TrackList ordered, int start);

  ProviderContainer* c_ = nullptr;
  TrackListKind kind_ = TrackListKind::library;
  QPointer<TrackSource> source_;
  TrackListModel model_;
  TrackListSelection selection_{model_};
  QPointer<TrackSortController> sort_;
  std::shared_ptr<RecentSearches> recent_;
  std::shared_ptr<DisplayPrefs> displayPrefs_;
  std::shared_ptr<ListPlayback> playback_;
  bool searching_ = false;
  QString query_;
  bool canDelete_ = false;
  bool hasRemove_ = false;
  bool hasReorder_ = false;
  bool reorderAllowed_ = false;
};

}  // namespace qlm
