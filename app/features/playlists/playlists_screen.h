#pragma once
// The playlists section as QML reads it (singleton `Playlists`): the segment, the open detail
// screen, the overview's rows under its search, and the flows of the section: creating, renaming
// and deleting playlists, the playlist detail's add, remove and reorder, and the favourites'
// order. UI thread only; every write reports its failure as a notice.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include "core/di/provider.h"
#include "core/utils/state_cell.h"
#include "core/utils/task.h"
#include "features/library/library_tracks.h"
#include "shared/widgets/menu_entry.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class PlaylistTracks;

/// The three segments of the section, in their order on the pills.
enum class PlaylistSegment { playlist, smart, statistics };
using SegmentCell = StateCell<PlaylistSegment>;
/// The selected segment: screen state, never stored; kept when the section is left.
inline const Provider<SegmentCell> playlistSegmentProvider{
    "playlistSegmentProvider",
    [](ProviderContainer&) { return std::make_shared<SegmentCell>(PlaylistSegment::playlist); }};

class PlaylistsScreenState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Playlists)
  QML_SINGLETON
  Q_PROPERTY(qlm::StateCellBase* segment READ segment CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* openPlaylistId READ openPlaylistId CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* favoritesOpen READ favoritesOpen CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* openSmartList READ openSmartList CONSTANT)
  Q_PROPERTY(qlm::LibraryTracks* favoriteTracks READ favoriteTracks CONSTANT)
  /// The overview's search text; it starts empty each time the screen is made.
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  /// The matching playlists: [{id, name, trackCount, durationText, artworkIds}] in name order.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  /// {trackCount, durationText, artworkIds} of the favourites.
  Q_PROPERTY(QVariantMap favoriteRow READ favoriteRow NOTIFY rowsChanged)
  Q_PROPERTY(bool favoriteShown READ favoriteShown NOTIFY rowsChanged)
  /// There is a playlist or a favourite: the search shows, the empty view does not.
  Q_PROPERTY(bool anything READ anything NOTIFY rowsChanged)

 public:
  explicit PlaylistsScreenState(ProviderContainer& c);
  static PlaylistsScreenState* create(QQmlEngine*, QJSEngine* js);

  StateCellBase* segment() const;
  StateCellBase* openPlaylistId() const;
  StateCellBase* favoritesOpen() const;
  StateCellBase* openSmartList() const;
  LibraryTracks* favoriteTracks() const;
  QString search() const { return search_; }
  void setSearch(const QString& search);
  QVariantList rows() const { return rows_; }
  QVariantMap favoriteRow() const;
  bool favoriteShown() const;
  bool anything() const;

  /// The name prompt, then a new playlist (not opened).
  Q_INVOKABLE void createPlaylist();
  Q_INVOKABLE void renamePlaylist(const QString& playlistId);
  Q_INVOKABLE void deletePlaylist(const QString& playlistId);
  /// The row menu's entries.
  Q_INVOKABLE QList<qlm::MenuEntry> rowMenu() const;

  /// The open playlist's name, or empty when it no longer exists.
  Q_INVOKABLE QString playlistName(const QString& playlistId) const;
  Q_INVOKABLE bool playlistExists(const QString& playlistId) const;
  Q_INVOKABLE qlm::PlaylistTracks* playlistTracks(const QString& playlistId) const;
  Q_INVOKABLE void removeFromPlaylist(const QString& playlistId, const QString& trackId);
  Q_INVOKABLE void movePlaylistEntry(const QString& playlistId, int from, int to);
  /// The track picker, then the picked tracks into the playlist.
  Q_INVOKABLE void addTracks(const QString& playlistId);
  Q_INVOKABLE void moveFavorite(int from, int to);

  Task<void> runCreate();
  Task<void> runRename(QString playlistId);
  Task<void> runDelete(QString playlistId);
  Task<void> runAddTracks(QString playlistId);

 signals:
  void searchChanged();
  void rowsChanged();

 private:
  void rebuild();
  void write(const QString& what, const std::function<void()>& work);

  ProviderContainer& c_;
  QString search_;
  QVariantList rows_;
  QSet<QString> watched_;
};

inline const Provider<PlaylistsScreenState> playlistsScreenProvider{
    "playlistsScreenProvider",
    [](ProviderContainer& c) { return std::make_shared<PlaylistsScreenState>(c); }};

}  // namespace qlm
