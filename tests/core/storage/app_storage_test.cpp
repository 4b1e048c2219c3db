/*
 * Exercises the storage that owns the song folder, the incoming folders and the list of songs to
 * delete later, with real files in a fixture created anew in each test. Stored songs go by names
 * such as "/songs/a.mp3", which the storage turns into real paths and refuses when they could lead
 * elsewhere. Slow work comes back as a task that runTask drives to its end, and FileCallWatch then
 * shows that the file calls were made off the main thread. Expected warnings are announced before
 * the call that logs them, as Qt Test requires.
 */
#include <QtTest>
#include <cstdio>

#include "storage_fixture.h"
#include "support/file_call_watch.h"
#include "support/run_task.h"

using qlm::test::FileCallWatch;

class AppStorageTest : public QObject {
  Q_OBJECT
 private slots:
  void foldersLieInTheLocalDataFolder() {
    StorageFixture f;
    const QString local = f.env.root() + "/local/com.tessaran/Quilmera";
    QCOMPARE(f.storage->songsDir(), local + "/songs");
    QVERIFY(QFileInfo(f.storage->songsDir()).isDir());
    QCOMPARE(f.storage->logsDir(), local + "/logs");
    QCOMPARE(f.storage->incoming("phone-link"), local + "/incoming/phone-link");
    QCOMPARE(f.storage->incoming("cloud/dropbox"), local + "/incoming/cloud/dropbox");
    // Asking for an incoming path creates nothing on disk, unlike the song folder, which is there
    // from the start.
    QVERIFY(!QFileInfo::exists(local + "/incoming"));
    // A slash inside a name is fine, as in "cloud/dropbox", but the name may not be empty or climb
    // out: "a/../../x" enters one folder and leaves two.
    for (const char* bad : {"", "..", "../songs", "a/../../x"})
      QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.storage->incoming(bad));
  }

  void resolveOnlyPlainStoredNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");  // relative to the song folder when it starts with "~"
    QTest::newRow("stored") << "/songs/a.mp3"
                            << "~/a.mp3";
    QTest::newRow("letter case kept") << "/songs/A B.MP3"
                                      << "~/A B.MP3";
    QTest::newRow("outside path unchanged") << "/music/x.mp3"
                                            << "/music/x.mp3";
    // An empty result means the name was refused. From here on the rows are names that begin with
    // "/songs/" but are not one plain file name.
    QTest::newRow("dot dot") << "/songs/../x"
                             << "";
    QTest::newRow("only dot dot") << "/songs/.."
                                  << "";
    QTest::newRow("sub folder") << "/songs/a/b"
                                << "";
    // On this file system a backslash may be part of a file name, yet a stored name must not hold
    // one. Songs that have one are renamed by renameUnstorableSongs, tested below.
    QTest::newRow("backslash") << "/songs/a\\b"
                               << "";
    QTest::newRow("nothing after the prefix") << "/songs/"
                                              << "";
  }
  void resolveOnlyPlainStoredNames() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    StorageFixture f;
    // The song folder differs from run to run and is unknown while the table is filled, so "~" is
    // replaced only here: "~/a.mp3" becomes the song folder plus "/a.mp3".
    if (expected.startsWith("~")) expected = f.storage->songsDir() + expected.mid(1);
    QCOMPARE(f.storage->resolve(path), expected);
    qlm::ProviderContainer c;
    c.override(qlm::appStorageProvider, f.storage);
    // Going through the provider must give the same answer as asking the storage directly, refused
    // names included.
    QCOMPARE(qlm::trackFile(c, path), expected);
  }

  void fixedProviderAndTrackFileOfOutsidePaths() {
    qlm::ProviderContainer c;
    QCOMPARE(qlm::trackFile(c, "/music/x.mp3"), QString("/music/x.mp3"));  // needs no storage
    try {
      qlm::trackFile(c, "/songs/x.mp3");
      QFAIL("expected ProviderMissing");
    } catch (const qlm::ProviderMissing& e) {
      QCOMPARE(QString(e.what()), QString("appStorageProvider must be overridden"));
    }
  }

  void deleteStoredStaysInTheSongFolder() {
    StorageFixture f;
    // The victim lies in the storage root, outside the song folder, so its survival shows that
    // neither a ".." nor a real path gets a file deleted.
    const QString victim = f.storage->root() + "/victim.mp3";
    writeBytes(victim, "keep");
    f.song("a.mp3", "x");
    QVERIFY(!f.storage->deleteStored("/songs/../victim.mp3"));
    QVERIFY(!f.storage->deleteStored(victim));
    QVERIFY(QFile::exists(victim));
    // Letter case counts: "A.mp3" is not found and "a.mp3" must still be there for the next line
    // to delete. The last call returns false because the file is gone by then.
    QVERIFY(!f.storage->deleteStored("/songs/A.mp3"));
    QVERIFY(f.storage->deleteStored("/songs/a.mp3"));
    QVERIFY(!f.storage->deleteStored("/songs/a.mp3"));
  }

  void deleteLaterKeepsPathsExactlyAndWritesAtomically() {
    StorageFixture f;
    QVERIFY(f.storage->deleteLater("/songs/A.mp3"));
    QVERIFY(f.storage->deleteLater("/songs/a.mp3"));
    // A repeat reports success, since the path is on the list, but adds no second entry.
    QVERIFY(f.storage->deleteLater("/songs/A.mp3"));
    QVERIFY(!f.storage->deleteLater("/music/x.mp3"));
    QVERIFY(!f.storage->deleteLater("/songs/../x.mp3"));
    QCOMPARE(f.storage->waitingToBeDeleted(), QSet<QString>({"/songs/A.mp3", "/songs/a.mp3"}));
    const QString list = f.storage->root() + "/delete-later.json";
    QCOMPARE(QJsonDocument::fromJson(readBytes(list)).array(), QJsonArray({"/songs/A.mp3", "/songs/a.mp3"}));
    // The list is replaced through a temporary file, and no hidden ".delete-later" file may remain
    // after a successful write.
    QCOMPARE(QDir(f.storage->root()).entryList({".delete-later*"}, QDir::Files | QDir::Hidden),
             QStringList());
  }

  void aFailedDeleteLaterWriteIsLoggedAndReported() {
    StorageFixture f;
    QVERIFY(QDir().mkpath(f.storage->root() + "/delete-later.json"));  // cannot be replaced by a file
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^storage: cannot update the delete-later list"));
    QVERIFY(!f.storage->deleteLater("/songs/a.mp3"));
  }

  void theListReadsNumbersAsTextAndRepeatsOnce() {
    StorageFixture f;
    // The number 5 is read as the text "5", the second "/songs/a.mp3" collapses into the first,
    // and "/songs/A.mp3" stays a separate entry.
    writeBytes(f.storage->root() + "/delete-later.json",
               R"(["/songs/a.mp3", 5, "/songs/a.mp3", "/songs/A.mp3"])");
    QCOMPARE(f.storage->waitingToBeDeleted(), QSet<QString>({"/songs/a.mp3", "5", "/songs/A.mp3"}));
    // A list that cannot be parsed counts as empty and logs a warning; it does not throw.
    writeBytes(f.storage->root() + "/delete-later.json", "{broken");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^storage: unreadable"));
    QCOMPARE(f.storage->waitingToBeDeleted(), QSet<QString>());
  }

  void retryDeletesSkipsUsedFilesAndNeverLeavesTheSongFolder() {
    StorageFixture f;
    const QString victim = f.storage->root() + "/victim.mp3";
    const QString outside = f.source("outside.mp3", "mine");
    writeBytes(victim, "keep");
    f.song("old.mp3", "1");
    f.song("used.mp3", "2");
    f.song("Used.mp3", "3");
    // One entry for each case: a file to delete, one in use, one differing from it only in letter
    // case, one already gone, one escaping with "..", and a real path outside.
    const QJsonArray entries{"/songs/old.mp3",  "/songs/used.mp3",      "/songs/Used.mp3",
                             "/songs/gone.mp3", "/songs/../victim.mp3", outside};
    writeBytes(f.storage->root() + "/delete-later.json", QJsonDocument(entries).toJson());
    QStringList asked;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the song folder: /songs/../victim.mp3$"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside the song folder: .*/outside.mp3$"));
    // Set up after the songs are written, so that the test's own file calls are not counted.
    FileCallWatch watch(f.storage->songsDir());
    qlm::test::runTask(f.storage->retryDeletes([&](const QString& p) {
      asked << p;
      return p == "/songs/used.mp3";
    }));
    // The files were deleted, and not by the UI thread.
    QCOMPARE(watch.calls(), 2);
    QCOMPARE(watch.onMainThread(), QStringList());
    // The callback is asked in list order, also about a file that is already gone, but not about
    // the two entries outside the song folder.
    QCOMPARE(asked, QStringList({"/songs/old.mp3", "/songs/used.mp3", "/songs/Used.mp3", "/songs/gone.mp3"}));
    // "Used.mp3" was deleted because the callback protects just the exact path "/songs/used.mp3".
    QCOMPARE(f.songNames(), QStringList({"used.mp3"}));
    QVERIFY(QFile::exists(victim) && QFile::exists(outside));
    // The list goes as a whole after the retry. The entry of the song in use is dropped too, not
    // kept for another try.
    QVERIFY(!QFile::exists(f.storage->root() + "/delete-later.json"));
  }

  void retryWithAnEmptyListLeavesTheFileAlone() {
    StorageFixture f;
    writeBytes(f.storage->root() + "/delete-later.json", "[]");
    qlm::test::runTask(f.storage->retryDeletes([](const QString&) { return false; }));
    // An empty list is neither rewritten nor removed.
    QCOMPARE(readBytes(f.storage->root() + "/delete-later.json"), QByteArray("[]"));
  }

  void clearLeftoversRemovesOnlyHiddenPartFiles() {
    StorageFixture f;
    // A leftover is a regular file whose name starts with a dot and ends in ".part". "keep.part"
    // lacks the dot and ".folder.part" is a folder, so both stay.
    f.song(".Song.mp3.part", "half");
    f.song("keep.part", "visible");
    f.song("song.mp3", "whole");
    QVERIFY(QDir().mkpath(f.storage->songsDir() + "/.folder.part"));
    FileCallWatch watch(f.storage->songsDir());
    qlm::test::runTask(f.storage->clearLeftovers());
    QVERIFY(watch.calls() >= 2);  // the listing and the removal
    QCOMPARE(watch.onMainThread(), QStringList());
    QCOMPARE(f.songNames(), QStringList({".folder.part", "keep.part", "song.mp3"}));
  }

  // An incoming folder goes with all in it, on the storage's own worker; a name that would leave
  // "incoming" removes nothing.
  void removeIncomingRemovesOneIncomingFolderOffTheUiThread() {
    StorageFixture f;
    const QString folder = f.storage->incoming("backup");
    writeBytes(folder + "/inside/default.realm", "d");
    writeBytes(f.storage->incoming("restore") + "/kept", "k");
    {
      // The watch ends with this block, before the checks below look at the same folder
      // themselves.
      FileCallWatch watch(folder);
      qlm::test::runTask(f.storage->removeIncoming("backup"));
      QVERIFY(watch.calls() >= 3);  // listings and removals
      QCOMPARE(watch.onMainThread(), QStringList());
    }
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFile::exists(f.storage->incoming("restore") + "/kept"));
    // The check wraps both the call and its task, so it holds whether the name is refused at once
    // or when the task runs.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, qlm::test::runTask(f.storage->removeIncoming("..")));
    QVERIFY(QFile::exists(f.storage->incoming("restore") + "/kept"));
  }

  void songsWhoseNamesCannotBeStoredGetAFreeSafeName() {
    StorageFixture f;
    const QByteArray songs = QFile::encodeName(f.storage->songsDir());
    // Gives a song a name made of raw bytes. A QString cannot carry bytes that are not valid
    // UTF-8, so the file is written as "tmp" and then renamed with the C function.
    auto rawSong = [&](const QByteArray& name, const QByteArray& bytes) {
      QFile file(QFile::decodeName(songs + "/tmp"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
      file.close();
      QCOMPARE(::rename(songs + "/tmp", songs + "/" + name), 0);
    };
    // Occupies the name that "back\slash.mp3" would get once cleaned, which forces the numbered
    // name "back_slash_copy(1).mp3".
    f.song("back_slash.mp3", "taken");
    rawSong("back\\slash.mp3", "one");
    // The bytes e9 and e0 are not valid UTF-8 here; each becomes one underscore, giving
    // "d_j_.flac".
    rawSong("d\xe9j\xe0.flac", "two");
    rawSong("no\\extension", "three");
    QCOMPARE(qlm::test::runTask(f.storage->storedSongs()),
             QStringList{f.storage->songsDir() + "/back_slash.mp3"});

    // One call covers one message, and two songs are renamed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^storage: renamed the song .*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^storage: renamed the song .*"));
    const QList<qlm::RenamedSong> renamed = qlm::test::runTask(f.storage->renameUnstorableSongs());
    QStringList names;
    for (const auto& r : renamed) names << r.to;
    // Sorted so that the check does not depend on the order in which the folder was read.
    names.sort();
    QCOMPARE(names, (QStringList{"back_slash_copy(1).mp3", "d_j_.flac"}));
    // "no\extension" keeps its name: a file without an extension is not renamed, although its name
    // holds a backslash.
    QCOMPARE(f.songNames(),
             (QStringList{"back_slash.mp3", "back_slash_copy(1).mp3", "d_j_.flac", "no\\extension"}));
    QCOMPARE(readBytes(f.storage->songsDir() + "/back_slash_copy(1).mp3"), QByteArray("one"));
    QVERIFY(qlm::test::runTask(f.storage->renameUnstorableSongs()).isEmpty());  // once
  }

  void storedSongsListsVisibleRegularFiles() {
    StorageFixture f;
    f.song("b.mp3", "1");
    f.song("a.mp3", "2");
    f.song(".hidden.mp3", "3");
    QVERIFY(QDir().mkpath(f.storage->songsDir() + "/folder.mp3"));
    // The link leads to a real file and still must not be listed, nor may the folder that is named
    // like a song.
    QVERIFY(QFile::link(f.source("t.mp3", "4"), f.storage->songsDir() + "/link.mp3"));
    const QString songs = f.storage->songsDir();
    FileCallWatch watch(songs);
    QCOMPARE(qlm::test::runTask(f.storage->storedSongs()), QStringList({songs + "/a.mp3", songs + "/b.mp3"}));
    // One file call for the whole listing: the folder is read once, with no further watched call
    // per song.
    QCOMPARE(watch.calls(), 1);
    QCOMPARE(watch.onMainThread(), QStringList());
    QCOMPARE(f.storage->storedFormOf(songs + "/a.mp3"), std::optional<QString>("/songs/a.mp3"));
    QVERIFY(!f.storage->storedFormOf(f.env.root() + "/outside/t.mp3"));
    // A stored form exists just for files directly in the song folder, so a path inside a sub
    // folder has none.
    QVERIFY(!f.storage->storedFormOf(songs + "/folder.mp3/inner.mp3"));
  }
};

QTEST_GUILESS_MAIN(AppStorageTest)
#include "app_storage_test.moc"
