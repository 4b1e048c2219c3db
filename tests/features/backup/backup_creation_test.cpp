// Backup creation: what goes into the archive from the library, read back by unpacking it and by
// reading its phone library file independently of our reader.
#include <QtTest>

#include "backup_rig.h"
#include "core/db/library_event.h"
#include "core/zip/zip_archive_reader.h"
#include "features/backup/backup_error.h"
#include "features/backup/backup_lifecycle.h"
#include "features/backup/phone_library/ios_library_fixture.h"
#include "features/backup/phone_library/ios_library_reader.h"
#include "features/backup/zip/backup_archive.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// An archive unpacked into a folder of its own.
struct Unpacked {
  // Removed together with this object, so the paths in `extracted` lead to files only while the
  // Unpacked lives.
  QTemporaryDir dir;
  ExtractedBackup extracted;
  explicit Unpacked(const QString& archive) {
    extracted = extractBackup(archive, {}, dir.filePath("songs"), dir.filePath("rest"));
  }
  QString rest(const QString& name) const { return dir.filePath("rest/" + name); }
  QStringList songs() const { return extracted.songFiles.keys(); }
  BackupContents contents() const { return readIosLibrary(rest("default.realm")); }
};

}  // namespace

class BackupCreationTest : public QObject {
  Q_OBJECT
 private slots:
  void songNamesStayUniqueWithoutRegardToCase() {
    BackupRig rig;
    QDir().mkpath(rig.path("outside/a"));
    // Three files of one name in different folders, and one whose name the cleaning refuses.
    writeAll(rig.path("outside/Song.mp3"), "1");
    writeAll(rig.path("outside/a/song.MP3"), "22");
    writeAll(rig.path("outside/a/SONG.mp3"), "333");
    writeAll(rig.path("outside/.DS_Store"), "4444");
    const QStringList files{"outside/Song.mp3", "outside/a/song.MP3", "outside/a/SONG.mp3",
                            "outside/.DS_Store"};
    // Each track is first added with a file inside the library and then pointed at one outside it,
    // so the archive names must come from the track's path at backup time, not from the "unused"
    // files.
    for (int i = 0; i < files.size(); ++i) {
      Track t = rig.addSong(QString("t%1").arg(i), QString("unused%1.mp3").arg(i));
      t.filePath = rig.path(files[i]);
      rig.updateTrack(t);
    }
    QCOMPARE(rig.createBackup(rig.path("b.qlm")), 4);

    Unpacked archive(rig.path("b.qlm"));
    // Keys come sorted with capitals first, not in archive order. "song.MP3" equals "Song.mp3"
    // without regard to case and becomes copy 1, "SONG.mp3" becomes copy 2; each keeps its own
    // spelling and extension. The refused ".DS_Store" falls back to "Track.mp3".
    QCOMPARE(archive.songs(), (QStringList{"SONG_copy(2).mp3", "Song.mp3", "Track.mp3", "song_copy(1).MP3"}));
    QStringList written;
    for (const BackupTrack& t : archive.contents().tracks) written << t.file;
    // The library file lists the tracks in the order they were added, each under the name its song
    // got in the archive. A mismatch between the two would leave a track without its file after a
    // restore.
    QCOMPARE(written, (QStringList{"Song.mp3", "song_copy(1).MP3", "SONG_copy(2).mp3", "Track.mp3"}));
    // The bytes tell the three look-alikes apart: "22" was written to outside/a/song.MP3, so the
    // new name went to the right file.
    QCOMPARE(fileBytes(archive.extracted.songFiles.value("song_copy(1).MP3")), QByteArray("22"));
  }

  // Two ways to be left out are covered: "missing" is flagged although its file is on disk, and
  // "gone" is not flagged although its file has been deleted. The cover belongs to these two
  // alone.
  void tracksThatAreMissingOrGoneTakeNothingWithThem() {
    BackupRig rig;
    const QString cover = rig.addCover("cover bytes");
    Track kept = rig.addSong("kept", "kept.mp3");
    Track missing = rig.addSong("missing", "missing.mp3");
    missing.isMissing = true;
    missing.artworkId = cover;
    rig.updateTrack(missing);
    Track gone = rig.addSong("gone", "gone.mp3");
    gone.artworkId = cover;
    rig.updateTrack(gone);
    QFile::remove(QDir(rig.songs()).filePath("gone.mp3"));
    // All three tracks get lyrics and a play, so what is absent from the archive was left out and
    // not simply never there.
    for (const QString id : {"kept", "missing", "gone"}) {
      rig.setLyrics(id, R"({"source":"user","text":"la"})");
      rig.addPlay(PlayStat{.id = "play-" + id, .trackId = id, .playedAt = 10, .playedSec = 5});
    }
    // "kept" stands here twice on purpose: dropping the other two must not also merge the repeats,
    // so the archive has kept, kept.
    rig.addPlaylist(Playlist{.id = "p1", .name = "Mixed", .createdAt = 1},
                    {"gone", "kept", "missing", "kept"});
    rig.addPlaylist(Playlist{.id = "p2", .name = "Left out", .createdAt = 2}, {"gone"});
    // The count offered before a backup has to agree with the number createBackup returns below,
    // so it must test the files on disk as well as the flag.
    QCOMPARE(runTask(rig.service->backupTrackCount()), 1);

    QCOMPARE(rig.createBackup(rig.path("b.qlm")), 1);
    Unpacked archive(rig.path("b.qlm"));
    QCOMPARE(archive.songs(), QStringList{"kept.mp3"});
    // No track that went in uses the cover, so not even the folder is made.
    QVERIFY(!QFileInfo::exists(archive.rest("AlbumArts")));
    QCOMPARE(QDir(archive.rest("Lyrics")).entryList(QDir::Files), QStringList{"kept.json"});
    const BackupContents contents = archive.contents();
    QCOMPARE(contents.tracks.size(), 1);
    QCOMPARE(contents.plays.size(), 1);
    QCOMPARE(contents.plays[0].id, QString("play-kept"));
    QCOMPARE(contents.playlists.size(), 2);
    QCOMPARE(contents.playlists[0].tracks, (QStringList{"kept", "kept"}));
    QCOMPARE(contents.playlists[1].name, QString("Left out"));
    // A playlist that lost its only track is still written, empty, with its name.
    QVERIFY(contents.playlists[1].tracks.isEmpty());
  }

  // Testing every song and reading every lyrics record takes long in a large library: it happens
  // on a worker while the window goes on.
  void theSongsAndLyricsAreGatheredOffTheUiThread() {
    BackupRig rig;
    rig.addSong("t", "t.mp3");
    rig.setLyrics("t", R"({"source":"user","text":"la"})");
    QThread* gatheredOn = nullptr;
    // The checkpoint runs on whichever thread reaches the step, so the current thread inside it is
    // the one that did the gathering.
    rig.service->setCheckpoint([&gatheredOn](const QString& step) {
      if (step == "backup gathered") gatheredOn = QThread::currentThread();
    });
    QCOMPARE(rig.createBackup(rig.path("b.qlm")), 1);
    // Needed before the next check: if the step were never reported, the pointer would still be
    // null and would differ from the current thread anyway.
    QVERIFY(gatheredOn != nullptr);
    QVERIFY(gatheredOn != QThread::currentThread());
    QCOMPARE(QDir(Unpacked(rig.path("b.qlm")).rest("Lyrics")).entryList(QDir::Files), QStringList{"t.json"});
  }

  // Three tracks cover the cases: "a:b" has a usable cover and lyrics under an id with a character
  // that is cleaned, "c" has a deleted cover file and lyrics that are valid JSON but no object,
  // and "d" has lyrics that do not parse.
  void coversAndLyricsGoInUnderTheTrackIdWhenUsable() {
    BackupRig rig;
    Track withCover = rig.addSong("a:b", "a.mp3");
    withCover.artworkId = rig.addCover("jpeg bytes");
    rig.updateTrack(withCover);
    Track coverGone = rig.addSong("c", "c.mp3");
    coverGone.artworkId = rig.addCover("other bytes");
    rig.updateTrack(coverGone);
    // The track still refers to this cover; only its file is gone. The song must go in without it.
    QFile::remove(rig.artwork->pathFor(coverGone.artworkId));
    rig.setLyrics("a:b", R"({ "source": "user", "text": "words" })");
    rig.setLyrics("c", "[1, 2]");
    rig.addSong("d", "d.mp3");
    rig.setLyrics("d", "{not json");

    rig.createBackup(rig.path("b.qlm"));
    Unpacked archive(rig.path("b.qlm"));
    // Names are read from the archive's directory because unpacking cleans them: the cover is
    // stored as "a:b.jpg" but lands on disk as "a_b.jpg". The lyrics name is already clean inside
    // the archive.
    QStringList names;
    const ZipArchiveReader reader(rig.path("b.qlm"));
    for (const ZipDirectoryEntry& entry : reader.entries()) names << entry.name;
    // The order counts too: the library file comes first, then the lyrics, then each song followed
    // directly by its cover.
    QCOMPARE(names, (QStringList{"default.realm", "Lyrics/a_b.json", "songs/a.mp3", "AlbumArts/a:b.jpg",
                                 "songs/c.mp3", "songs/d.mp3"}));
    QCOMPARE(fileBytes(archive.rest("AlbumArts/a_b.jpg")),
             QByteArray("jpeg bytes"));  // unpacked under its clean name
    QCOMPARE(QDir(archive.rest("Lyrics")).entryList(QDir::Files), QStringList{"a_b.json"});
    // The record is not copied as stored: it had only source and text, with loose spacing. It is
    // written compactly with the absent fields filled in, the time as the start of 1970.
    QCOMPARE(
        fileBytes(archive.rest("Lyrics/a_b.json")),
        QByteArray(
            R"({"version":1,"source":"user","text":"words","isInstrumental":false,"isDismissed":false,"offsetMs":0,"updatedAt":"1970-01-01T00:00:00Z"})"));
  }

  void historyGoesInAsTheKindsThePhoneKnows() {
    BackupRig rig;
    rig.addSong("t", "t.mp3");
    rig.addEvent(LibraryEvent{.id = "e1", .kind = "import", .at = 100, .count = 2});
    rig.addEvent(LibraryEvent{.id = "e2", .kind = "import", .at = 200, .count = 0});
    rig.addEvent(LibraryEvent{.id = "e3", .kind = "cleanup", .at = 300, .count = 1});
    rig.createBackup(rig.path("b.qlm"));

    Unpacked archive(rig.path("b.qlm"));
    int imported = 0, deleted = 0;
    RawRealm realm(archive.rest("default.realm"), true);
    // Rows are counted by their flags, each true adding 1. The keys must be spelled exactly as
    // here, "isdeleted" in small letters: an unknown key gives an empty QVariant, which counts as
    // false.
    for (const QVariantMap& row : realm.rows("Stats")) {
      imported += row.value("isImported").toBool();
      deleted += row.value("isdeleted").toBool();
    }
    QCOMPARE(imported, 2);
    QCOMPARE(deleted, 1);
  }

  // A backup killed while it replaced an older one left its ".part", here pointing elsewhere: the
  // next backup of that name removes it first and never writes through it.
  void aPartLeftBehindIsRemovedBeforeTheBackupIsWritten() {
    BackupRig rig;
    rig.addSong("t", "t.mp3");
    writeAll(rig.path("victim.txt"), "not yours");
    // Opening the ".part" for writing without removing it first would follow this link and
    // overwrite victim.txt.
    QVERIFY(QFile::link(rig.path("victim.txt"), rig.path("b.qlm.part")));
    QCOMPARE(rig.createBackup(rig.path("b.qlm")), 1);
    QCOMPARE(fileBytes(rig.path("victim.txt")), QByteArray("not yours"));
    // Had the link itself been renamed into place, the backup's name would now lead to victim.txt.
    QVERIFY(!QFileInfo(rig.path("b.qlm")).isSymLink());
    QVERIFY(!QFileInfo::exists(rig.path("b.qlm.part")));
    QCOMPARE(Unpacked(rig.path("b.qlm")).songs(), QStringList{"t.mp3"});
  }

  // Quitting during a backup: the exit sequence's stop ends the job at its next chunk, which
  // removes its ".part" and the work folder; the service's end joins a job still running.
  void aStoppedBackupLeavesNothingBehind_data() {
    QTest::addColumn<bool>("byDestruction");
    QTest::newRow("the exit sequence's stop") << false;
    QTest::newRow("the service goes") << true;
  }
  void aStoppedBackupLeavesNothingBehind() {
    QFETCH(bool, byDestruction);
    BackupRig rig;
    rig.addSong("big", "big.mp3", "x");
    // 256 << 20 is 268435456 bytes, enough for the copy to be still under way when the stop
    // arrives.
    QVERIFY(QFile(QDir(rig.songs()).filePath("big.mp3")).resize(qint64(256) << 20));  // sparse: quick to make
    const QString destination = rig.path("b.qlm");
    bool writing = false;
    Task<qint64> backup = rig.service->createBackup(destination, [&writing](double) { writing = true; });
    // Waiting runs the event loop, which lets the first progress value arrive. Stopping before it
    // could end the job before any ".part" existed, and the test would show nothing.
    QTRY_VERIFY_WITH_TIMEOUT(writing, 60000);
    if (byDestruction)
      rig.service.reset();
    else
      runTask(rig.service->stop());
    // Checked before the task is run any further: by the time stop() has finished, or the
    // destructor has returned, the worker must already have cleaned up.
    QVERIFY(!QFileInfo::exists(destination + ".part"));
    try {
      // The caller's task must still end, with an exception, even when the service it came from no
      // longer exists.
      runTask(std::move(backup));
      QFAIL("a stopped backup succeeded");
    } catch (const BackupException& e) {
      QCOMPARE(e.error(), BackupError::failed);
    }
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QFileInfo::exists(destination + ".part"));
    QVERIFY(!QFileInfo::exists(rig.storage->incoming("backup")));
  }

  // What a backup killed part-way left in the app's own folders goes at the next start.
  void theNextStartRemovesAKilledBackupsWorkFolder() {
    BackupRig rig;
    // Two files are left in the folder, so removing it has to take its contents along.
    writeAll(rig.storage->incoming("backup") + "/template.realm", "t");
    writeAll(rig.storage->incoming("backup") + "/default.realm", "d");
    runTask(clearInterruptedBackup(*rig.storage));
    QVERIFY(!QFileInfo::exists(rig.storage->incoming("backup")));
  }

  void aFailedBackupLeavesNoPartFileAndNoWorkFolder() {
    BackupRig rig;
    rig.addSong("t", "t.mp3");
    // The folder inside keeps the ".part" folder from being empty, so a plain removal cannot clear
    // it out of the way.
    QVERIFY(QDir().mkpath(rig.path("taken.qlm.part/inside")));  // the ".part" name cannot be a file
    try {
      rig.createBackup(rig.path("taken.qlm"));
      QFAIL("the backup succeeded");
    } catch (const BackupException& e) {
      QCOMPARE(e.error(), BackupError::failed);
    }
    QVERIFY(!QFileInfo::exists(rig.path("taken.qlm")));
    QVERIFY(!QFileInfo::exists(rig.storage->incoming("backup")));
  }
};

QTEST_GUILESS_MAIN(BackupCreationTest)
#include "backup_creation_test.moc"
