#pragma once
// The rules of one track list page: its sorted and filtered rows, searching with recent searches,
// playing the whole sorted list from a clicked row (or showing the now-playing screen for the
// current track), shuffling, and following the current queue item.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "features/library/display_prefs.h"
#include "features/library/library_tracks.h"
#include "features/library/recent_searches.h"
#include "features/library/track_sort_controller.h"
#include "features/library/widgets/list_playback.h"
#include "features/library/widgets/track_list_model.h"
#include "core/utils/task.h"

namespace qlm {

class TrackListPageController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The TrackListKind of the list; fixed once the page is built.
  Q_PROPERTY(int kind READ kindIndex WRITE setKindIndex NOTIFY kindChanged)
  /// Where the tracks come from: a library list of the provider container.
  Q_PROPERTY(qlm::LibraryTracks* source READ source WRITE setSource NOTIFY sourceChanged)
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
  LibraryTracks* source() const { return source_; }
  void setSource(LibraryTracks* source);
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
  /// A row text with the query's hits in `color`, as escaped styled text.
  Q_INVOKABLE QString highlighted(const QString& text, const QColor& color) const;

 signals:
  void kindChanged();
  void sourceChanged();
  void searchingChanged();
  void queryChanged();
  void emptyChanged();
  void currentPlayingChanged();
  /// Scroll to a row of the shown list; with onlyIfHidden, only when it is not wholly visible.
  void showRow(int row, bool onlyIfHidden);

 private:
  void attach(ProviderContainer& c);
  void followCurrent();
  void applySort();
  void readSource();
  Task<> shuffleFrom(TrackList ordered, int start);

  ProviderContainer* c_ = nullptr;
  TrackListKind kind_ = TrackListKind::library;
  QPointer<LibraryTracks> source_;
  TrackListModel model_;
  QPointer<TrackSortController> sort_;
  std::shared_ptr<RecentSearches> recent_;
  std::shared_ptr<DisplayPrefs> displayPrefs_;
  std::shared_ptr<ListPlayback> playback_;
  bool searching_ = false;
  QString query_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qlm
