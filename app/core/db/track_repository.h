#pragma once
// The shared queries and writes on tracks: the live lists of all tracks, of the recently added and
// of the favourites, the in-use test of stored files, durations, listens, saved progress, the
// favourite order and the deletion of tracks with their playlist entries. A thin object over the
// open database, used on the UI thread. Each write is one transaction; an id that names no track
// makes a write do nothing. Database failures throw DbError and leave the library unchanged.

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/library_database.h"
#include "core/db/live_track_results.h"
#include "core/db/track.h"
#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

/// What the caller of deleteTracks still has to remove of one deleted track.
struct DeletedTrack {
  QString artworkId;
  QString filePath;
  bool operator==(const DeletedTrack&) const = default;
};

/// What recording one imported file did.
enum class ImportResult { Added, Relinked };

/// What a tag edit sets on a track; the size and the time only when the file was rewritten.
struct TrackTagEdit {
  QString title;
  QString artist;
  QString album;
  QString genre;
  qint64 trackNumber = 0;
  QString artworkId;
  QString searchText;
  std::optional<qint64> sizeBytes = std::nullopt;
  std::optional<qint64> modifiedAt = std::nullopt;
};

class TrackRepository {
 public:
  explicit TrackRepository(LibraryDatabase& db);

  /// The 18 field names whose changes track lists show (all but lastPlayedProgress).
  static const QStringList& listedFields();

  std::optional<Track> byId(const QString& id) const;
  /// False while start-up still reads the library into memory: live results are empty until then
  /// and fill in with one notification when it is done.
  bool tracksLoaded() const { return db_.tracksLoaded(); }
  /// Completes once the library is read into memory: at once when it is.
  Task<> untilLoaded() const;
  /// The track as held in memory, shared with the lists, or null when there is none. Only once the
  /// library is read into memory (tracksLoaded).
  TrackPtr loadedById(const QString& id) const;
  /// All tracks by title.
  std::unique_ptr<LiveTrackResults> all() const;
  /// How many tracks the library holds, read from memory (0 until tracksLoaded).
  int count() const { return db_.trackCache().size(); }
  /// The newest 100 000 tracks, newest first.
  std::unique_ptr<LiveTrackResults> recentlyAdded() const;
  /// The favourites by favoriteOrder, then title.
  std::unique_ptr<LiveTrackResults> favorites() const;
  /// The ids of the tracks of recentlyAdded, in its order, whose duration is 0 or less and that
  /// are not marked missing: what the duration prober measures, found without sorting the library.
  QStringList recentWithoutDuration() const;
  /// True when a track has exactly this stored path (Linux file names are case-sensitive).
  bool fileInUse(const QString& storedPath) const;
  /// Calls `onChange` (in `context`) whenever `results` change in a way lists show: saved playback
  /// progress alone is left out. At most once per event-loop turn. `context` may be null (the
  /// connection then lasts as long as `results`).
  QMetaObject::Connection listChanges(const LiveTrackResults& results, const QObject* context,
                                      std::function<void()> onChange) const;

  /// Sets the duration when the track exists and `milliseconds` is above 0.
  void updateDuration(const QString& trackId, qint64 milliseconds);
  /// Records that the track's file is gone from the disk (an import that finds it again clears it).
  void markMissing(const QString& trackId);
  /// Counts a listen that reached `positionSec`: play count, last played time and a PlayStat.
  void recordPlay(const QString& trackId, double positionSec);
  void saveProgress(const QString& trackId, double seconds);
  /// A new favourite comes first; removing one keeps its favoriteOrder.
  void toggleFavorite(const QString& trackId);
  /// Moves the favourite at `from` to `to` (clamped) and renumbers all favourites 0..n-1.
  void moveFavorite(int from, int to);
  /// Deletes the tracks and their playlist entries, adds one "remove" event when any was deleted,
  /// and returns what the caller must still remove, in the order of deletion. Touches no file.
  QList<DeletedTrack> deleteTracks(const QStringList& trackIds);
  /// Records one imported file in one transaction: when `relinkId` names a track that still
  /// exists, `refresh` brings it up to date and it is written back; otherwise `added` is added
  /// with an "import" library event. Throws DbError.
  ImportResult recordImport(const Track& added, const std::optional<QString>& relinkId,
                            const std::function<void(Track&)>& refresh);

  /// True when a track other than `exceptId` of this album by this artist has this number.
  bool numberTakenInAlbum(const QString& album, const QString& artist, qint64 number,
                          const QString& exceptId) const;
  /// Writes the edited fields alone (a listen or a saved progress in the meantime stays); false
  /// when the track no longer exists.
  bool applyTagEdit(const QString& trackId, const TrackTagEdit& edit);

 private:
  std::unique_ptr<LiveTrackResults> live(TrackQuery query) const;

  LibraryDatabase& db_;
};

/// The body of deleteTracks inside a write transaction of `connection` (any connection: a worker
/// deleting on a connection of its own runs the same statements).
QList<DeletedTrack> deleteTracksOn(DbConnection& connection, const QStringList& trackIds);
/// recordImport on `connection` (any connection: an import recording on a worker's own connection
/// runs the same transaction).
ImportResult recordImportOn(DbConnection& connection, const Track& added,
                            const std::optional<QString>& relinkId,
                            const std::function<void(Track&)>& refresh);

inline const Provider<TrackRepository> trackRepositoryProvider{
    "trackRepositoryProvider",
    [](ProviderContainer& c) { return std::make_shared<TrackRepository>(c.read(realmProvider)); }};

}  // namespace qlm
