// Restore: a library backed up and restored into a fresh data folder comes back row for row, and
// what the backup holds is applied by its rules.
#include <QThread>
#include <QtTest>

#include "archive_fixture.h"
#include "backup_rig.h"
#include "core/db/library_event.h"
#include "features/backup/backup_error.h"
#include "features/backup/restore/restore_journal.h"
#include "features/backup/zip/backup_password.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// A backup of a library of one song, "new.mp3", written into `folder`.
QString backupOfOneNewSong(const QTemporaryDir& folder) {
  const QString archive = folder.filePath("b.qlm");
  BackupRig source;
  source.addSong("new", "new.mp3", "new song");
  source.createBackup(archive);
  return archive;
}

// A library as a user has it: favourites, covers, lyrics, playlists, plays and history.
void fillLibrary(BackupRig& rig) {
  const QString cover = rig.addCover("cover one");
  for (int i = 0; i < 6; ++i) {
    Track t = rig.addSong(QString("id-%1").arg(i), QString("Song %1.mp3").arg(i),
                          QByteArray(100 + i, char('a' + i)));
    t.durationMs = 215000 + i * 1000;
    t.playCount = i;
    t.lastPlayedAt = 1710000000 + i;
    t.lastPlayedProgress = 12.5;
    t.isFavorite = i % 2 == 0;
    t.favoriteOrder = t.isFavorite ? i : 7;
    t.artworkId = i < 3 ? cover : QString();
    rig.updateTrack(t);
  }
  rig.setLyrics("id-1", R"({"source":"user","text":"words"})");
  rig.addPlaylist(Playlist{.id = "p1", .name = "Road", .createdAt = 1600000000}, {"id-2", "id-0", "id-2"});
  rig.addPlaylist(Playlist{.id = "p2", .name = "Empty", .createdAt = 1600000001}, {});
  rig.addPlay(PlayStat{.id = "s1",
                       .trackId = "id-1",
                       .playedAt = 1700000100,
                       .startSec = 0,
                       .endSec = 30.5,
                       .playedSec = 30.5});
  rig.addPlay(PlayStat{.id = "s2",
                       .trackId = "id-3",
                       .playedAt = 1700000200,
                       .startSec = 1.25,
                       .endSec = 9,
                       .playedSec = 7.75});
  rig.addEvent(LibraryEvent{.id = "e1", .kind = "import", .at = 1690000000, .count = 6});
}

// What a restore does not carry: the song's own file facts, ids of playlist entries, and values
// the phone library keeps at lower precision (whole seconds, 32-bit floats).
Track comparable(Track t) {
  t.modifiedAt = 0;
  t.sizeBytes = 0;
  t.artworkId = t.artworkId.isEmpty() ? "" : "set";
  if (!t.isFavorite) t.favoriteOrder = 0;  // the phone keeps an order for favourites only
  return t;
}

QList<Track> comparable(const QList<Track>& tracks) {
  QList<Track> result;
  for (const Track& t : tracks) result.append(comparable(t));
  return result;
}

}  // namespace

class RestoreTest : public QObject {
  Q_OBJECT
 private slots:
  void aLibraryComesBackIntoAFreshDataFolder() {
    QString archive;
    QList<Track> tracks;
    QList<Playlist> playlists;
    QList<PlaylistEntry> entries;
    QList<PlayStat> plays;
    QTemporaryDir keep;
    {
      BackupRig before;
      fillLibrary(before);
      archive = keep.filePath("library.qlm");
      QCOMPARE(before.createBackup(archive), 6);
      tracks = before.tracks();
      playlists = before.playlists();
      entries = before.entries();
      plays = before.plays();
    }
    BackupRig after;
    QList<double> progress;
    QCOMPARE(after.restore(archive, &progress), (RestoreSummary{.restoredTracks = 6, .previousTracks = 0}));

    QCOMPARE(comparable(after.tracks()), comparable(tracks));
    for (const Track& t : after.tracks()) {
      QCOMPARE(QFileInfo(after.storage->resolve(t.filePath)).size(), t.sizeBytes);
      QVERIFY(t.modifiedAt > 0);
    }
    QCOMPARE(after.playlists(), playlists);
    QList<PlaylistEntry> once = entries;
    once.removeAt(2);  // a playlist lists a track once after a restore
    QCOMPARE(after.entries(), once);
    QCOMPARE(after.plays(), plays);
    QCOMPARE(after.songNames(), (QStringList{"Song 0.mp3", "Song 1.mp3", "Song 2.mp3", "Song 3.mp3",
                                             "Song 4.mp3", "Song 5.mp3"}));
    QCOMPARE(
        fileBytes(after.lyricsFolder() + "/id-1.json"),
        QByteArray(
            R"({"version":1,"source":"user","text":"words","isInstrumental":false,"isDismissed":false,"offsetMs":0,"updatedAt":"1970-01-01T00:00:00Z"})"));
    QCOMPARE(fileBytes(after.artwork->pathFor(after.tracks()[0].artworkId)), QByteArray("cover one"));
    QVERIFY(!QFileInfo::exists(after.restoreFolder()));
    QCOMPARE(progress.last(), 1.0);
    QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
    // No "remove" event for an empty library; the marker counts the restored tracks.
    QCOMPARE(after.events().size(), 1);
    QCOMPARE(after.events()[0].kind, QString("import"));
    QCOMPARE(after.events()[0].count, 6);
  }

  void theRestoreReplacesTheLibraryAndTidiesWhatItLeft() {
    QTemporaryDir keep;
    const QString archive = keep.filePath("b.qlm");
    {
      BackupRig source;
      Track shared = source.addSong("shared", "shared.mp3", "shared from backup");
      shared.isFavorite = false;
      shared.favoriteOrder = 9;
      shared.artworkId = source.addCover("kept cover");
      source.updateTrack(shared);
      source.setLyrics("shared", R"({"text":"from the backup"})");
      source.createBackup(archive);
    }
    BackupRig rig;
    Track shared = rig.addSong("shared", "old shared.mp3", "local");
    shared.artworkId = rig.addCover("kept cover");
    rig.updateTrack(shared);
    Track only = rig.addSong("old-only", "old.mp3", "old song");
    only.artworkId = rig.addCover("dropped cover");
    rig.updateTrack(only);
    rig.setLyrics("shared", R"({"text":"local"})");
    rig.setLyrics("old-only", R"({"text":"old"})");
    rig.addEvent(LibraryEvent{.id = "earlier", .kind = "import", .at = 5, .count = 2});

    QCOMPARE(rig.restore(archive), (RestoreSummary{.restoredTracks = 1, .previousTracks = 2}));
    QCOMPARE(rig.songNames(), QStringList{"shared.mp3"});
    QCOMPARE(rig.tracks().size(), 1);
    QCOMPARE(rig.tracks()[0].favoriteOrder, 0);  // not a favourite: its order is not kept
    QCOMPARE(fileBytes(rig.lyricsFolder() + "/shared.json"), QByteArray(R"({"text":"local"})"));
    QVERIFY(!QFileInfo::exists(rig.lyricsFolder() + "/old-only.json"));
    QVERIFY(QFileInfo::exists(rig.artwork->pathFor(shared.artworkId)));
    QVERIFY(!QFileInfo::exists(rig.artwork->pathFor(only.artworkId)));
    QStringList kinds;
    for (const LibraryEvent& e : rig.events()) kinds << QString("%1:%2").arg(e.kind).arg(e.count);
    QCOMPARE(kinds.first(), QString("import:2"));
    QCOMPARE(kinds.mid(1), (QStringList{"remove:2", "import:1"}));
  }

  // The backup names a cover after its track's id: an id with "/" puts it in a folder, and an id
  // that would climb out of the covers' folder names none.
  void coversComeBackWhateverTheirTracksIdsHold() {
    QTemporaryDir keep;
    const QString archive = keep.filePath("b.qlm");
    const QStringList ids{"plain", "folder/one", "a/b/c", "a:b", "x/../../outside"};
    {
      BackupRig source;
      for (qsizetype i = 0; i < ids.size(); ++i) {
        Track t = source.addSong(ids[i], QString("song %1.mp3").arg(i), QByteArray(10 + i, 's'));
        t.artworkId = source.addCover("cover of " + ids[i].toUtf8());
        source.updateTrack(t);
      }
      QCOMPARE(source.createBackup(archive), ids.size());
    }
    BackupRig rig;
    QCOMPARE(rig.restore(archive).restoredTracks, ids.size());
    QHash<QString, QByteArray> covers;
    for (const Track& t : rig.tracks())
      covers.insert(t.id,
                    t.artworkId.isEmpty() ? QByteArray() : fileBytes(rig.artwork->pathFor(t.artworkId)));
    for (const QString& id : ids.first(4)) QCOMPARE(covers.value(id), "cover of " + id.toUtf8());
    QCOMPARE(covers.value(ids.last()), QByteArray());
  }

  void aRestoreThatCrossesASecondStillListsTheRemovalFirst() {
    QTemporaryDir keep;
    const QString archive = backupOfOneNewSong(keep);
    BackupRig rig;
    rig.addSong("old", "old.mp3", "old song");
    // The songs are swapped after the marker's time was taken; a slow swap moves the clock on.
    rig.clock.setWallClock(1'000'000'000'000);  // far from the system's time, which stamps nothing here
    const qint64 markedAt = rig.clock.nowMs() / 1000;
    rig.service->setCheckpoint([&rig](const QString& step) {
      if (step != "journal") return;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [&rig] { rig.clock.advance(1100); }, Qt::BlockingQueuedConnection);
    });
    rig.restore(archive);
    QStringList kinds;
    for (const LibraryEvent& e : rig.events()) {
      kinds << QString("%1:%2").arg(e.kind).arg(e.count);
      QCOMPARE(e.at, markedAt);
    }
    QCOMPARE(kinds, (QStringList{"remove:1", "import:1"}));
  }

  void aBackupWithoutUsableSongsChangesNothing() {
    QTemporaryDir keep;
    const QString archive = keep.filePath("b.qlm");
    {
      BackupRig source;
      source.addSong("t", "t.mp3");
      source.createBackup(archive);
    }
    // The same archive with its song entry renamed away: the track has no song any more.
    QByteArray bytes = fileBytes(archive);
    bytes.replace("songs/t.mp3", "other/t.mp3");
    writeAll(archive, bytes);
    BackupRig rig;
    rig.addSong("mine", "mine.mp3");
    rig.addPlaylist(Playlist{.id = "p", .name = "Mine"}, {"mine"});
    QCOMPARE(rig.restore(archive), RestoreSummary{});
    QCOMPARE(rig.tracks().size(), 1);
    QCOMPARE(rig.playlists().size(), 1);
    QCOMPARE(rig.songNames(), QStringList{"mine.mp3"});
  }

  void anUnreadableArchiveFailsAndLeavesTheLibrary() {
    BackupRig rig;
    rig.addSong("mine", "mine.mp3");
    writeAll(rig.path("junk.qlm"), "not a zip at all");
    try {
      rig.restore(rig.path("junk.qlm"));
      QFAIL("restored junk");
    } catch (const BackupException& e) {
      QCOMPARE(e.error(), BackupError::notABackup);
    }
    QCOMPARE(rig.songNames(), QStringList{"mine.mp3"});
    QVERIFY(!QFileInfo::exists(rig.restoreFolder()));
  }

  // The window keeps answering while a restore empties its folder, moves the songs and tidies:
  // every step on the files runs on a worker, never on the UI thread.
  void theFileWorkOfARestoreRunsOffTheUiThread() {
    BackupRig source;
    source.addSong("a", "a.mp3", "a song");
    source.addSong("b", "b.mp3", "b song");
    const QString archive = source.path("b.qlm");
    source.createBackup(archive);

    BackupRig rig;
    rig.addSong("old", "old.mp3");
    writeAll(rig.restoreFolder() + "/songs/left by a killed restore.mp3", "x");
    QStringList onUiThread, steps;
    rig.service->setCheckpoint([&](const QString& step) {
      steps << step;
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) onUiThread << step;
    });
    QCOMPARE(rig.restore(archive).restoredTracks, 2);
    for (const char* step :
         {"restore folder emptied", "journal", "aside", "journal movingIn", "in", "restore folder removed"})
      QVERIFY2(steps.contains(step), step);
    QCOMPARE(onUiThread, QStringList{"committed"});  // only the note that the commit was seen
    QVERIFY(!QFileInfo::exists(rig.restoreFolder()));
  }

  void anEarlierRestoreStillAsideRefusesANewOne() {
    BackupRig rig;
    writeAll(rig.restoreFolder() + "/unfinished.json", "not json");
    try {
      rig.restore(rig.path("any.qlm"));
      QFAIL("restored over songs still aside");
    } catch (const BackupException& e) {
      QCOMPARE(e.error(), BackupError::failed);
      QCOMPARE(e.message(), QString("songs of an earlier restore are still aside"));
    }
    QVERIFY(QFileInfo::exists(rig.restoreFolder() + "/unfinished.json"));
  }

  // An archive of the older desktop edition, made by Info-ZIP with the same password.
  void anInfoZipArchiveWithTheOlderListRestores() {
    BackupRig rig;
    QTemporaryDir made;
    const QJsonObject track{
        {"id", "t1"},         {"file", "Artist/Song.mp3"}, {"title", "Song"},    {"artist", "Artist"},
        {"durationMs", 1500}, {"isFavorite", true},        {"favoriteOrder", 2}, {"playCount", 4}};
    const QJsonObject list{
        {"format", "quilmera-desktop-backup"},
        {"version", 1},
        {"tracks", QJsonArray{track}},
        {"playlists", QJsonArray{QJsonObject{{"id", "p"}, {"name", "Old"}, {"tracks", QJsonArray{"t1"}}}}},
        {"plays",
         QJsonArray{QJsonObject{{"id", "s"}, {"trackId", "t1"}, {"playedAt", 9}, {"playedSec", 3.5}}}}};
    writeAll(made.filePath("library.json"), QJsonDocument(list).toJson());
    writeAll(made.filePath("songs/Artist/Song.mp3"), "old desktop song");
    QProcess zip;
    zip.setWorkingDirectory(made.path());
    zip.start("zip", {"-q", "-r", "-e", "-P", QString::fromLatin1(backupPassword()), "old.qlmbackup",
                      "library.json", "songs"});
    QVERIFY(zip.waitForFinished(30000));
    QCOMPARE(zip.exitCode(), 0);

    QCOMPARE(rig.restore(made.filePath("old.qlmbackup")),
             (RestoreSummary{.restoredTracks = 1, .previousTracks = 0}));
    const Track restored = rig.tracks().value(0);
    QCOMPARE(restored.filePath, QString("/songs/Song.mp3"));
    QCOMPARE(restored.durationMs, 1500);
    QCOMPARE(restored.favoriteOrder, 2);
    QCOMPARE(fileBytes(rig.songs() + "/Song.mp3"), QByteArray("old desktop song"));
    QCOMPARE(rig.entries().size(), 1);
    QCOMPARE(rig.plays().size(), 1);
  }

  // Songs whose names are longer than a file's may be come back under shortened names, even two
  // that then differ only in case; a song whose extension alone is too long is left out with its
  // track, and the rest of the backup is restored.
  void songsWithNamesTooLongForAFileAreRestoredShortened() {
    const QMap<QString, QPair<QString, QByteArray>> songs{
        {"lower", {QString(300, u'\u00e9') + "a.mp3", "lower"}},  // shortened to 250 bytes ...
        {"upper", {QString(300, u'\u00c9') + "b.mp3", "upper"}},  // ... and again to take "_copy(1)"
        {"fits", {"fits.mp3", "fits"}},
        {"none", {"a." + QString(300, u'e'), "no name"}}};
    QJsonArray tracks;
    ArchiveContent content;
    for (const auto& [id, song] : songs.asKeyValueRange()) {
      tracks.append(QJsonObject{{"id", id}, {"file", song.first}, {"title", id}, {"durationMs", 1500}});
      content.append({"songs/" + song.first, song.second});
    }
    content.prepend(
        {"library.json",
         QJsonDocument(QJsonObject{{"format", "quilmera-desktop-backup"}, {"version", 1}, {"tracks", tracks}})
             .toJson()});
    QTemporaryDir made;
    writeEncryptedArchive(made.filePath("long.qlm"), content);

    BackupRig rig;
    QCOMPARE(rig.restore(made.filePath("long.qlm")),
             (RestoreSummary{.restoredTracks = 3, .previousTracks = 0}));
    QStringList ids;
    for (const Track& track : rig.tracks()) {
      ids << track.id;
      const QString song = rig.storage->resolve(track.filePath);
      QCOMPARE(fileBytes(song), songs.value(track.id).second);
      QVERIFY(song.endsWith(".mp3"));
      QVERIFY2(QFileInfo(song).fileName().toUtf8().size() <= 255, qPrintable(song));
    }
    QCOMPARE(ids, (QStringList{"fits", "lower", "upper"}));
    QCOMPARE(rig.songNames().size(), 3);
  }

  void aFailedReplacementPutsThePreviousSongsBack() {
    QTemporaryDir keep;
    const QString archive = backupOfOneNewSong(keep);
    BackupRig rig;
    rig.addSong("old", "old.mp3", "old song");
    rig.service->setCheckpoint([](const QString& step) {
      if (step == "written") throw std::runtime_error("the disk went away");
    });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.restore(archive));
    QCOMPARE(rig.songNames(), QStringList{"old.mp3"});
    QCOMPARE(fileBytes(rig.songs() + "/old.mp3"), QByteArray("old song"));
    QCOMPARE(rig.tracks().size(), 1);
    QVERIFY(!QFileInfo::exists(rig.restoreFolder()));
  }
};

QTEST_GUILESS_MAIN(RestoreTest)
#include "restore_test.moc"
