#pragma once
// A whole library in a temporary data folder (database, song folder, artwork and lyrics stores)
// with the backup service over it, and what the backup and restore tests read back from it.

#include <QDateTime>
#include <QDir>
#include <QList>
#include <QString>
#include <memory>

#include "core/db/library_database.h"
#include "core/db/library_event.h"
#include "core/db/play_stat.h"
#include "core/db/playlist.h"
#include "core/db/playlist_entry.h"
#include "core/db/track.h"
#include "core/storage/app_storage.h"
#include "features/backup/backup_service.h"
#include "features/library/artwork_store.h"
#include "support/fake_clock.h"
#include "support/file_bytes.h"
#include "support/temp_app_env.h"

namespace qlm::test {

class BackupRig {
 public:
  BackupRig();
  ~BackupRig();

  QString songs() const { return storage->songsDir(); }
  QString restoreFolder() const { return storage->incoming(QStringLiteral("restore")); }
  QString lyricsFolder() const;
  QString path(const QString& name) const { return QDir(env.root()).filePath(name); }

  /// Writes a song file into the song folder and adds its track ("/songs/" + name).
  Track addSong(const QString& id, const QString& name, const QByteArray& bytes = "song bytes");
  void addTrack(const Track& track);
  void updateTrack(const Track& track);
  QString addCover(const QByteArray& image);  ///< the artwork id
  void setLyrics(const QString& trackId, const QByteArray& json);
  void addPlaylist(const Playlist& playlist, const QStringList& trackIds);
  void addPlay(const PlayStat& play);
  void addEvent(const LibraryEvent& event);

  qint64 createBackup(const QString& destination);
  RestoreSummary restore(const QString& archive, QList<double>* progress = nullptr);

  QList<Track> tracks();           ///< by id
  QList<Playlist> playlists();     ///< by id
  QList<PlaylistEntry> entries();  ///< by playlist, then order; ids blanked
  QList<PlayStat> plays();         ///< by id
  QList<LibraryEvent> events();    ///< by time, then insertion
  QStringList songNames() const;

  TempAppEnv env;
  /// The restore's clock, standing at the rig's making until a test moves it.
  FakeClock clock{QDateTime::currentMSecsSinceEpoch()};
  std::shared_ptr<AppStorage> storage;
  std::shared_ptr<LibraryDatabase> db;
  std::shared_ptr<ArtworkStore> artwork;
  std::unique_ptr<BackupService> service;
};

void writeAll(const QString& path, const QByteArray& bytes);

}  // namespace qlm::test
