/*
 * Writes songs, playlists and preferences straight into the app's folders and database, so a
 * journey must call these before it opens its window. `storeSongs` gives its rows the ids that
 * `storePlaylist` takes as `trackIds`, and both write through `openAppRealm` on the same support
 * folder. A failed check leaves only the helper it stands in, and the caller runs on.
 */
#include "stored_library.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/playlist_queries.h"
#include "core/db/track_queries.h"
#include "core/prefs/preference_store.h"
#include "support/audio_fixtures.h"

namespace qlm::test {

// Padding to two digits makes text order match number order up to 99: 7 gives "Song 07", ahead of
// "Song 10".
QString numberedSong(int i) { return QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0')); }

QStringList numberedSongs(int count) {
  QStringList titles;
  for (int i = 1; i <= count; ++i) titles.append(numberedSong(i));
  return titles;
}

void storeSongs(const AppFolders& folders, const QStringList& titles) {
  const QString songs = folders.localDataDir() + "/songs";
  QVERIFY(QDir().mkpath(songs));
  const QString tone = folders.localDataDir() + "/tone.mp3";  // outside the song folder: no stray song
  QVERIFY(test::makeAudioFile(tone, 30));
  for (const QString& title : titles) {
    const QString song = songs + "/" + title + ".mp3";
    // A hard link needs both names on one file system, hence the tone in the same data folder. It
    // fails if the name exists, so a title can be stored only once.
    QCOMPARE(::link(QFile::encodeName(tone).constData(), QFile::encodeName(song).constData()), 0);
  }
  // The sound stays on disk through its other links; with no titles, nothing remains.
  QVERIFY(QFile::remove(tone));
  auto db = openAppRealm(folders.supportDir());
  db->write(QStringLiteral("test library"), [&] {
    for (int i = 0; i < titles.size(); ++i) {
      Track t;
      t.id = QStringLiteral("track-%1").arg(i + 1);
      t.title = titles.at(i);
      t.artist = "Mira Solenne";
      t.album = "Cinder";
      t.filePath = "/songs/" + t.title + ".mp3";
      t.durationMs = 30'000;
      // One second apart, so the order of adding is the order of `titles`.
      t.addedAt = 1'700'000'000 + i;
      track_queries::insert(db->connection(), t);
    }
  });
}

void storePlaylist(const AppFolders& folders, const QString& id, const QString& name,
                   const QStringList& trackIds) {
  auto db = openAppRealm(folders.supportDir());
  db->write(QStringLiteral("test playlist"), [&] {
    playlist_queries::insert(db->connection(), Playlist{id, name, 1'700'000'000, true});
    for (int i = 0; i < trackIds.size(); ++i)
      playlist_queries::insertEntry(db->connection(), {id + "-" + QString::number(i), id, trackIds.at(i), i});
  });
}

void storePreference(const AppFolders& folders, const QString& key, const QJsonObject& value) {
  QVERIFY(QDir().mkpath(folders.supportDir()));
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  QJsonObject prefs;
  // A missing or unparsable file leaves `prefs` empty, and the file then holds just this key.
  if (file.open(QIODevice::ReadOnly)) prefs = QJsonDocument::fromJson(file.readAll()).object();
  file.close();
  prefs[key] = value;
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(prefs).toJson());
}

}  // namespace qlm::test
