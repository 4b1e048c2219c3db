/*
 * Songs and lyrics go straight to disk, rows go through the query functions inside a named
 * database write, and asynchronous calls are run to their end with runTask, so a test can call
 * these methods in plain sequence. The service works over the same stores and database that the
 * helpers fill, so what they add is what a backup sees. Most readers sort by id, which lets a test
 * compare lists without depending on the order of the rows in the database.
 */
#include "backup_rig.h"

#include <QFile>
#include <QtTest>
#include <algorithm>
#include <limits>

#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/playlist_queries.h"
#include "core/db/sqlite_connection.h"
#include "core/db/track_queries.h"
#include "core/lyrics/lyrics_store.h"
#include "features/library/scan/scanned_track.h"
#include "support/run_task.h"

namespace qlm::test {

// Creates missing parent folders and replaces an existing file's content. A file that can't be
// opened ends the whole test program through qFatal, and the bytes are flushed when `file` goes
// out of scope.
void writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
}

// `env` must stay declared before `storage` and `db`: members are built in declaration order, and
// both take their folders from it.
BackupRig::BackupRig()
    : storage(AppStorage::open(env.folders())), db(openAppRealm(env.folders().supportDir())) {
  artwork = runTask(ArtworkStore::open(QDir(env.folders().supportDir()).filePath("artwork")));
  QDir().mkpath(lyricsFolder());
  service = std::make_unique<BackupService>(
      *db, *artwork, BackupLyrics(std::make_shared<LyricsStore>(lyricsFolder())), *storage,
      [](QStringList paths) { return readTagsOf(std::move(paths)); }, &BackupService::templateFromAssets,
      clock);
}

// The service goes first, while the database, stores and clock it was built over still exist.
BackupRig::~BackupRig() { service.reset(); }

QString BackupRig::lyricsFolder() const { return QDir(env.folders().supportDir()).filePath("lyrics"); }

// The track keeps the library path, not the place on disk: name "a.mp3" gives "/songs/a.mp3". Only
// the size follows the bytes; the duration and the other details are fixed.
Track BackupRig::addSong(const QString& id, const QString& name, const QByteArray& bytes) {
  writeAll(QDir(songs()).filePath(name), bytes);
  Track track{.id = id,
              .filePath = "/songs/" + name,
              .title = "Title " + id,
              .artist = "Artist",
              .album = "Album",
              .genre = "Genre",
              .trackNumber = 3,
              .durationMs = 215000,
              .sizeBytes = bytes.size(),
              .addedAt = 1700000000,
              .artworkId = {},
              .searchText = "title " + id + " artist album"};
  addTrack(track);
  return track;
}

// Adds the row alone, so a test can have a track whose song file doesn't exist.
void BackupRig::addTrack(const Track& track) {
  db->write("add", [&] { track_queries::insert(db->connection(), track); });
}

void BackupRig::updateTrack(const Track& track) {
  db->write("update", [&] { track_queries::update(db->connection(), track); });
}

QString BackupRig::addCover(const QByteArray& image) { return runTask(artwork->put(image)); }

// The file name comes from the backup code's own recordName, so both sides agree on it.
void BackupRig::setLyrics(const QString& trackId, const QByteArray& json) {
  writeAll(QDir(lyricsFolder()).filePath(BackupLyrics::recordName(trackId)), json);
}

void BackupRig::addPlaylist(const Playlist& playlist, const QStringList& trackIds) {
  db->write("playlist", [&] {
    playlist_queries::insert(db->connection(), playlist);
    // Entry ids come from the position, so a track may appear twice: playlist "p" with two tracks
    // gets "p-0" and "p-1".
    for (qsizetype order = 0; order < trackIds.size(); ++order)
      playlist_queries::insertEntry(db->connection(),
                                    PlaylistEntry{.id = playlist.id + "-" + QString::number(order),
                                                  .playlistId = playlist.id,
                                                  .trackId = trackIds[order],
                                                  .sortOrder = order});
  });
}

void BackupRig::addPlay(const PlayStat& play) {
  db->write("play", [&] { play_stat_queries::insert(db->connection(), play); });
}

void BackupRig::addEvent(const LibraryEvent& event) {
  db->write("event", [&] { library_event_queries::insert(db->connection(), event); });
}

qint64 BackupRig::createBackup(const QString& destination) {
  return runTask(service->createBackup(destination, {}));
}

RestoreSummary BackupRig::restore(const QString& archive, QList<double>* progress) {
  // Without a list the callback stays empty.
  ProgressFn report;
  if (progress) report = [progress](double p) { progress->append(p); };
  return runTask(service->restore(archive, report));
}

QList<Track> BackupRig::tracks() {
  QList<Track> all;
  track_queries::forEach(db->connection(), [&all](Track&& t, qint64) { all.append(std::move(t)); });
  std::sort(all.begin(), all.end(), [](const Track& a, const Track& b) { return a.id < b.id; });
  return all;
}

QList<Playlist> BackupRig::playlists() {
  QList<Playlist> all = playlist_queries::all(db->connection());
  std::sort(all.begin(), all.end(), [](const Playlist& a, const Playlist& b) { return a.id < b.id; });
  return all;
}

QList<PlaylistEntry> BackupRig::entries() {
  QList<PlaylistEntry> all;
  for (const Playlist& p : playlists())
    for (PlaylistEntry e : playlist_queries::entriesOf(db->connection(), p.id)) {
      e.id.clear();
      all.append(e);
    }
  return all;
}

QList<PlayStat> BackupRig::plays() {
  // The lowest possible bound keeps plays with zero or negative times in the list.
  QList<PlayStat> all = play_stat_queries::playedSince(db->connection(), std::numeric_limits<qint64>::min());
  std::sort(all.begin(), all.end(), [](const PlayStat& a, const PlayStat& b) { return a.id < b.id; });
  return all;
}

QList<LibraryEvent> BackupRig::events() {
  return library_event_queries::since(db->connection(), std::numeric_limits<qint64>::min());
}

QStringList BackupRig::songNames() const {
  // Hidden files are listed too, so a leftover dot file shows up in a comparison.
  return QDir(songs()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace qlm::test
