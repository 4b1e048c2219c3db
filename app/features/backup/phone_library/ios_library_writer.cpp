/*
 * Builds a phone library from a template file. The template is copied to a work file beside the
 * destination, its four tables are filled in one write transaction, and the committed result is
 * converted into a compact file at the destination. Tracks go first, because the ids actually
 * written decide which playlist entries and plays are kept. The work file is deleted on success
 * and on failure alike, and it is closed before that.
 */
#include "features/backup/phone_library/ios_library_writer.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QUuid>
#include <optional>

#include "core/storage/song_files.h"
#include "core/utils/file_error.h"
#include "features/backup/phone_library/ios_library_realm.h"
#include "features/backup/phone_library/realm_float.h"

namespace qlm {

namespace {

/// One table of the work copy, with its columns found by name once.
class TableWriter {
 public:
  // The table must exist, since the look-up result is used untested; writeIosLibrary checks the
  // names before a writer is built. columns_ is read through table_, so table_ has to stay
  // declared before it.
  TableWriter(const RealmFile& file, const char* name)
      : realm_(file.get()),
        name_(QString::fromLatin1(name)),
        table_(file.table(name)->key),
        columns_(file.columns(table_)) {}

  // The engine refuses a primary key that is already taken, which is why the callers skip repeated
  // ids before they come here.
  RealmRow create(const QString& primaryKey) {
    const QByteArray key = primaryKey.toUtf8();
    RealmRow row{realm_, RealmPtr<realm_object_t>(
                             realm_object_create_with_primary_key(realm_, table_, realmText(key)))};
    realmCheck(row.object != nullptr);
    return row;
  }

  void set(const RealmRow& row, const char* column, realm_value_t value) const {
    // The last argument says that this is not a default value.
    realmCheck(realm_set_value(row.object.get(), key(column), value, false));
  }
  void setText(const RealmRow& row, const char* column, const QString& text) const {
    // The engine value only points into these bytes, so they are held here until set() returns.
    const QByteArray utf8 = text.toUtf8();
    set(row, column, realmText(utf8));
  }

 private:
  realm_property_key_t key(const char* column) const {
    const auto found = columns_.constFind(QString::fromLatin1(column));
    // A column the template lacks ends the whole write with an error that names it, rather than
    // dropping the value.
    if (found == columns_.cend())
      throw RealmError(
          QStringLiteral("the %1 table has no '%2' column").arg(name_, QString::fromLatin1(column)));
    return found->key;
  }

  realm_t* realm_;
  QString name_;
  realm_class_key_t table_;
  QHash<QString, RealmColumn> columns_;
};

QString newRowId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString orUnknown(const QString& value) { return value.isEmpty() ? QStringLiteral("Unknown") : value; }

/// Milliseconds as whole seconds, halves away from zero.
qint64 wholeSeconds(qint64 ms) { return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000); }

/// A "Stats" row dated `seconds` (the calendar fields in local time).
RealmRow addStat(TableWriter& stats, const QString& id, qint64 seconds) {
  // Only id and date are set here. The caller makes the row a listen, with a track and times, or a
  // history entry, with a flag.
  RealmRow row = stats.create(id);
  const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
  stats.set(row, "createdDateTime", realmDouble(double(seconds)));
  stats.set(row, "createdDate", realmInt(day.day()));
  stats.set(row, "createdMonth", realmInt(day.month()));
  stats.set(row, "createdYear", realmInt(day.year()));
  return row;
}

// Returns the ids that got a row, for the playlists and plays to be checked against. Of several
// tracks with one id the first wins.
QSet<QString> fillTracks(const RealmFile& file, const QList<BackupTrack>& tracks) {
  TableWriter music(file, "Music");
  QSet<QString> written;
  for (const BackupTrack& t : tracks) {
    if (written.contains(t.id)) continue;
    written.insert(t.id);
    const RealmRow row = music.create(t.id);
    music.setText(row, "name", t.file);
    // For the file "a/b.mp3" the url is "/songs/a/b.mp3"; readIosLibrary cuts those 7 leading
    // characters off again.
    music.setText(row, "url", QStringLiteral("/songs/") + t.file);
    music.setText(row, "title", orUnknown(t.title));
    music.setText(row, "artist", orUnknown(t.artist));
    music.setText(row, "album", orUnknown(t.album));
    music.setText(row, "genre", orUnknown(t.genre));
    music.set(row, "addedDate", realmDouble(double(t.addedAt)));
    music.set(row, "lastPlayedTime", realmDouble(double(t.lastPlayedAt)));
    music.set(row, "count", realmInt(t.playCount));
    // The column holds whole seconds, so the milliseconds are lost: 1499 becomes 1 and 1500
    // becomes 2, which reads back as 2000 ms.
    music.set(row, "duration", realmInt(wholeSeconds(t.durationMs)));
    music.set(row, "size", realmInt(t.sizeBytes));
    setRealmFloat(row, QStringLiteral("lastPlayedProgress"), t.lastPlayedProgress);
    music.set(row, "isFavorite", realmBool(t.isFavorite));
    // A position left over on a track that is no favourite is not carried along.
    music.set(row, "order", realmInt(t.isFavorite ? t.favoriteOrder : 0));
    music.set(row, "trackNumber", realmInt(t.trackNumber));
  }
  return written;
}

void fillPlaylists(const RealmFile& file, const QList<BackupPlaylist>& playlists,
                   const QSet<QString>& tracks) {
  TableWriter playlist(file, "Playlist");
  TableWriter entries(file, "PlaylistMusic");
  QSet<QString> written;
  for (const BackupPlaylist& p : playlists) {
    if (written.contains(p.id)) continue;
    written.insert(p.id);
    const RealmRow row = playlist.create(p.id);
    playlist.setText(row, "name", p.name);
    playlist.set(row, "creationDate", realmDouble(double(p.createdAt)));
    playlist.set(row, "isEditable", realmBool(true));
    qint64 order = 0;
    for (const QString& trackId : p.tracks) {
      // Skipped before the position is counted, so no gap appears: of a, x, b with x not written,
      // a gets 0 and b gets 1.
      if (!tracks.contains(trackId)) continue;
      // Each entry has a fresh id, so a track that repeats in a playlist gets a row for each
      // place.
      const RealmRow entry = entries.create(newRowId());
      entries.setText(entry, "playlistID", p.id);
      entries.setText(entry, "MusicID", trackId);
      entries.set(entry, "order", realmInt(order++));
    }
  }
}

void fillStats(const RealmFile& file, const BackupContents& contents, const QSet<QString>& tracks) {
  TableWriter stats(file, "Stats");
  QSet<QString> written;
  for (const BackupPlay& play : contents.plays) {
    // A play is dropped when its track was not written or its id was already used.
    if (!tracks.contains(play.trackId) || written.contains(play.id)) continue;
    written.insert(play.id);
    const RealmRow row = addStat(stats, play.id, play.playedAt);
    stats.setText(row, "trackId", play.trackId);
    setRealmFloat(row, QStringLiteral("startTime"), play.startSec);
    setRealmFloat(row, QStringLiteral("endTime"), play.endSec);
    setRealmFloat(row, QStringLiteral("playedTime"), play.playedSec);
  }
  // The phone edition keeps its import and remove history as one dated row per track.
  for (const BackupLibraryEvent& event : contents.events) {
    // An event with count 3 gives three rows with the same date and different ids; a count of 0 or
    // less gives none.
    for (qint64 i = 0; i < event.count; ++i) {
      const RealmRow row = addStat(stats, newRowId(), event.at);
      // This flag is what makes readIosLibrary pass over the row instead of taking it for a
      // listen.
      stats.set(row, event.isImport ? "isImported" : "isdeleted", realmBool(true));
    }
  }
}

// Clean-up after a failure must not replace that failure with its own.
void deleteQuietly(const QString& path) noexcept {
  try {
    deleteRealmFiles(path);
  } catch (const std::exception&) {
  }
}

void fill(const RealmFile& file, const BackupContents& contents) {
  const QSet<QString> tracks = fillTracks(file, contents.tracks);
  fillPlaylists(file, contents.playlists, tracks);
  fillStats(file, contents, tracks);
}

}  // namespace

void writeIosLibrary(const BackupContents& contents, const QString& destination,
                     const QString& templatePath) {
  const QString workCopy = destination + QStringLiteral(".template");
  // Leftovers of an earlier run go first. From the next line on, a library that stood at the
  // destination is gone, even if the write then fails.
  deleteRealmFiles(workCopy);
  deleteRealmFiles(destination);
  {
    PosixFd copy = song_files::copyIntoNewFile(templatePath, workCopy);
    // Closing can be the first moment a write error shows, so it is checked before the engine
    // opens the copy.
    if (const int error = copy.close()) FileError::raise(QStringLiteral("close"), workCopy, error);
  }
  // Opening has its own handler because there is no file to close yet when it fails; the later
  // handler must close before it deletes.
  std::optional<RealmFile> opened;
  try {
    opened.emplace(RealmFile::open(workCopy, false, kIosLibrarySchemaVersion));
  } catch (...) {
    deleteQuietly(workCopy);  // a template the engine refuses leaves no work copy either
    throw;
  }
  RealmFile& file = *opened;
  try {
    const QStringList tables = file.tableNames();
    // Checked ahead of the write, because TableWriter relies on these tables being there.
    for (const char* table : {"Music", "Playlist", "PlaylistMusic", "Stats"}) {
      if (!tables.contains(QString::fromLatin1(table)))
        throw BackupException(
            BackupError::failed,
            QStringLiteral("the iPhone template has no %1 table").arg(QString::fromLatin1(table)));
    }
    // All rows go into a single transaction: if fill() throws, close() in the handler below rolls
    // everything back.
    file.beginWrite();
    fill(file, contents);
    file.commit();
    // A fresh copy holds only the live data, none of the template's free space.
    const QByteArray target = QFile::encodeName(destination);
    if (!realm_convert_with_path(file.get(), target.constData(), realm_binary_t{nullptr, 0}, false)) {
      // Taken before close(), which clears the thread's last error and with it the reason.
      const RealmError error = RealmError::last();
      file.close();
      deleteQuietly(destination);  // a half-written copy is no library
      throw error;
    }
  } catch (...) {
    // After a failed conversion the file is already closed and this call does nothing; for other
    // failures it lets go of the work copy so that it can be deleted.
    file.close();
    deleteQuietly(workCopy);
    throw;
  }
  file.close();
  // The library is written; a work copy that will not go must not fail the backup.
  deleteQuietly(workCopy);
}

}  // namespace qlm
