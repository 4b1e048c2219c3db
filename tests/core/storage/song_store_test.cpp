/*
 * Checks how songs enter the song folder, by copy or by move, one at a time or in a batch. The
 * storage tries the song's own name, then "_copy(1)", "_copy(2)" and so on, until it finds a file
 * with the same content, which it reuses, or a free name. The tests read the order of work from
 * those numbers. Failures are provoked with a missing source or with FileSizeLimit, which makes
 * large writes fail while small ones pass. After a failure the source must still exist and the
 * folder must hold no half-written file.
 */
#include <QtTest>

#include <sys/stat.h>

#include "core/utils/file_error.h"
#include "storage_fixture.h"
#include "support/file_size_limit.h"
#include "support/run_task.h"

using qlm::test::runTask;

namespace {

// Adds one song, waits for it and returns just its stored path. A failed add comes out as an
// exception, which the failure tests rely on.
QString stored(qlm::AppStorage& s, const QString& source, bool move = false) {
  return runTask(s.add(source, move)).storedPath;
}

// Tells file systems apart: two paths with the same device number lie on the same one.
dev_t deviceOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_dev;
}

}  // namespace

class SongStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void sameNameAndSizeCountsAsStoredOnlyWithEqualContent() {
    StorageFixture f;
    const QString first = f.source("a/Song.mp3", "aaaa");
    const QString sameSizeOtherSong = f.source("b/Song.mp3", "bbbb");
    const QString longer = f.source("c/Song.mp3", "ccccc");
    QCOMPARE(stored(*f.storage, first), QString("/songs/Song.mp3"));
    QCOMPARE(stored(*f.storage, sameSizeOtherSong), QString("/songs/Song_copy(1).mp3"));
    // Adding the same sources again must find the songs already there. The second one passes
    // "Song.mp3", which has equal length but other bytes, and matches at "_copy(1)".
    QCOMPARE(stored(*f.storage, first), QString("/songs/Song.mp3"));
    QCOMPARE(stored(*f.storage, sameSizeOtherSong), QString("/songs/Song_copy(1).mp3"));
    // Five bytes match neither stored song, so the next free number is used.
    QCOMPARE(stored(*f.storage, longer), QString("/songs/Song_copy(2).mp3"));
    QCOMPARE(f.songNames(), QStringList({"Song.mp3", "Song_copy(1).mp3", "Song_copy(2).mp3"}));
    QCOMPARE(readBytes(f.storage->songsDir() + "/Song_copy(1).mp3"), QByteArray("bbbb"));
    QVERIFY(QFile::exists(first) && QFile::exists(sameSizeOtherSong));  // copies leave sources
  }

  void namesDifferingInLetterCaseAreDifferentFiles() {
    StorageFixture f;
    f.song("song.mp3", "same");
    QCOMPARE(stored(*f.storage, f.source("Song.MP3", "same")), QString("/songs/Song.MP3"));
    QCOMPARE(f.songNames(), QStringList({"Song.MP3", "song.mp3"}));
  }

  void aFolderOrLinkUnderACandidateNameIsSkipped() {
    StorageFixture f;
    QVERIFY(QDir().mkpath(f.storage->songsDir() + "/x.mp3"));
    const QString target = f.source("target.mp3", "data");
    // The link leads to a file with exactly the content being added. It still does not count as
    // the stored song, so the result is "_copy(2)" and not this name.
    QVERIFY(QFile::link(target, f.storage->songsDir() + "/x_copy(1).mp3"));
    QCOMPARE(stored(*f.storage, f.source("x.mp3", "data")), QString("/songs/x_copy(2).mp3"));
  }

  void aFileInTheSongFolderIsReturnedAsItIs() {
    StorageFixture f;
    const QString inside = f.song("Here.mp3", "x");
    // The song is its own duplicate here. Handling it like another moved duplicate would delete
    // the source, and with it the stored song.
    QCOMPARE(stored(*f.storage, inside, true), QString("/songs/Here.mp3"));
    // The "/./" shows that the folder is recognised by meaning, not by comparing the text of the
    // paths.
    QCOMPARE(stored(*f.storage, f.storage->songsDir() + "/./Here.mp3"), QString("/songs/Here.mp3"));
    QVERIFY(QFile::exists(inside));
  }

  void aBackslashIsPartOfTheNameNotASeparator() {
    StorageFixture f;
    // Taking the backslash for a separator would cut the name down to "DC - Thunder.mp3".
    QCOMPARE(stored(*f.storage, f.source("AC\\DC - Thunder.mp3", "riff")),
             QString("/songs/AC_DC - Thunder.mp3"));
    QCOMPARE(f.songNames(), QStringList{"AC_DC - Thunder.mp3"});
  }

  void namesWithoutExtensionBecomeTrack() {
    StorageFixture f;
    // The original name is dropped altogether when it has no extension, so two different songs
    // both ask for "Track" and the second gets a number.
    QCOMPARE(stored(*f.storage, f.source("readme", "one")), QString("/songs/Track"));
    QCOMPARE(stored(*f.storage, f.source("other/readme", "two")), QString("/songs/Track_copy(1)"));
  }

  void namesWithoutAStemBecomeTrackOfTheirType_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("storedPath");
    QTest::newRow("only an extension") << ".mp3"
                                       << "/songs/Track.mp3";
    // Dots alone do not make a stem, and neither does the blank in the next row. The extension
    // keeps its letter case, as "Opus" shows.
    QTest::newRow("dots before it") << "..flac"
                                    << "/songs/Track.flac";
    QTest::newRow("blanks and a dot") << " .Opus"
                                      << "/songs/Track.Opus";
  }
  void namesWithoutAStemBecomeTrackOfTheirType() {
    QFETCH(QString, source);
    QFETCH(QString, storedPath);
    StorageFixture f;
    QCOMPARE(stored(*f.storage, f.source(source, "song")), storedPath);
    // Cuts "/songs" off the stored path, so "/songs/Track.mp3" becomes "/Track.mp3" below the real
    // song folder.
    QCOMPARE(readBytes(f.storage->songsDir() + storedPath.mid(QString("/songs").size())), QByteArray("song"));
  }

  void aMoveRenamesAndADuplicateMoveDeletesTheSource() {
    StorageFixture f;
    const QString source = f.source("m/Song.flac", "music");
    QCOMPARE(stored(*f.storage, source, true), QString("/songs/Song.flac"));
    QVERIFY(!QFile::exists(source));
    QCOMPARE(readBytes(f.storage->songsDir() + "/Song.flac"), QByteArray("music"));
    // The same content is already stored, so nothing is added and the move just deletes its
    // source.
    const QString again = f.source("n/Song.flac", "music");
    QCOMPARE(stored(*f.storage, again, true), QString("/songs/Song.flac"));
    QVERIFY(!QFile::exists(again));
    // Equal in length to the stored "music" but different in content. Comparing sizes alone would
    // delete this source and lose the song.
    const QString sameSize = f.source("o/Song.flac", "MUSIC");
    QCOMPARE(stored(*f.storage, sameSize, true), QString("/songs/Song_copy(1).flac"));
    QCOMPARE(readBytes(f.storage->songsDir() + "/Song_copy(1).flac"), QByteArray("MUSIC"));
    QCOMPARE(readBytes(f.storage->songsDir() + "/Song.flac"), QByteArray("music"));
  }

  void aFailedCopyKeepsTheSourceAndLeavesNoTemporary() {
    StorageFixture f;
    // 64 KiB against a limit of 4096 bytes: the copy starts and then fails part way.
    const QString source = f.source("big.mp3", QByteArray(64 * 1024, 'x'));
    {
      qlm::test::FileSizeLimit limit(4096);
      QVERIFY_THROWS_EXCEPTION(qlm::FileError, stored(*f.storage, source));
    }
    QVERIFY(QFile::exists(source));
    // songNames also lists hidden files, so a temporary left behind would show up here.
    QCOMPARE(f.songNames(), QStringList());
  }

  void aMoveAcrossFileSystemsCopiesAndKeepsTheSourceWhenTheCopyFails() {
    // A rename cannot cross file systems, so a move from there has to copy and then delete. On a
    // single file system this test would exercise the plain rename instead.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable() ||
        deviceOf("/dev/shm") == deviceOf(QDir::tempPath()))
      QSKIP("needs /dev/shm on another file system than the temporary folder");
    StorageFixture f;
    QTemporaryDir other(QStringLiteral("/dev/shm/qlm-store-XXXXXX"));
    const QString source = other.filePath("far.mp3");
    writeBytes(source, QByteArray(64 * 1024, 'y'));
    {
      qlm::test::FileSizeLimit limit(4096);
      QVERIFY_THROWS_EXCEPTION(qlm::FileError, stored(*f.storage, source, true));
    }
    QVERIFY(QFile::exists(source));
    QCOMPARE(f.songNames(), QStringList());
    // With the limit lifted at the end of the block, the same move works and takes the plain name:
    // the failed try has not used it up.
    QCOMPARE(stored(*f.storage, source, true), QString("/songs/far.mp3"));
    QVERIFY(!QFile::exists(source));
    QCOMPARE(readBytes(f.storage->songsDir() + "/far.mp3"), QByteArray(64 * 1024, 'y'));
  }

  void storesRunOneAtATimeAndAFailureStopsOnlyItsOwn() {
    StorageFixture f;
    // All four are started before any is awaited. The contents differ, so the numbers show the
    // order: first the plain name, then "_copy(1)" and "_copy(2)". The missing source takes no
    // number and does not stop those behind it.
    auto a = f.storage->add(f.source("1/Song.mp3", "one"));
    auto missing = f.storage->add(f.env.root() + "/nowhere/Song.mp3");
    auto b = f.storage->add(f.source("2/Song.mp3", "two!"));
    auto c = f.storage->add(f.source("3/Song.mp3", "three"));
    QCOMPARE(runTask(std::move(a)).storedPath, QString("/songs/Song.mp3"));
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, runTask(std::move(missing)));
    QCOMPARE(runTask(std::move(b)).storedPath, QString("/songs/Song_copy(1).mp3"));
    QCOMPARE(runTask(std::move(c)).storedPath, QString("/songs/Song_copy(2).mp3"));
  }

  void aLargeCopyRunsWhileTheEventLoopTurns() {
    StorageFixture f;
    const QString big = f.source("big.flac", QByteArray(32 * 1024 * 1024, 'z'));
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    // An interval of zero fires on each pass of the event loop, so a count above zero proves that
    // the loop kept turning during the copy.
    ticker.start(0);
    auto adding = f.storage->add(big);
    QVERIFY(!adding.isReady());  // the copy is on the worker, not done inside the call
    QCOMPARE(runTask(std::move(adding)).storedPath, QString("/songs/big.flac"));
    QVERIFY(turns > 0);
    QCOMPARE(QFileInfo(f.storage->songsDir() + "/big.flac").size(), qint64(32 * 1024 * 1024));
  }

  void aBatchNamesItsOwnSongsAndReportsEachSource() {
    StorageFixture f;
    f.song("Other.mp3", "x");
    // In order: a new song, the same content again, another song of equal length, a missing file,
    // and a song that was stored before the batch.
    const QStringList sources{f.source("a/Song.mp3", "aaaa"), f.source("b/Song.mp3", "aaaa"),
                              f.source("c/Song.mp3", "bbbb"), f.env.root() + "/nowhere/Song.mp3",
                              f.source("d/Other.mp3", "x")};
    const QList<qlm::SongStoreOutcome> outcomes = runTask(f.storage->addAll(sources));
    QCOMPARE(outcomes.size(), sources.size());
    const QStringList paths{"/songs/Song.mp3", "/songs/Song.mp3", "/songs/Song_copy(1).mp3", "",
                            "/songs/Other.mp3"};
    // The second source shares the path of the first, but only the first made a file. Reused songs
    // and failures are not new copies.
    const QList<bool> newCopies{true, false, true, false, false};
    for (qsizetype i = 0; i < sources.size(); ++i) {
      QCOMPARE(outcomes[i].storedPath, paths[i]);
      QCOMPARE(outcomes[i].isNewCopy, newCopies[i]);
      // Each outcome has either a stored path or a failure, and stays at the index of its source.
      QCOMPARE(bool(outcomes[i].failure), paths[i].isEmpty());
    }
    QCOMPARE(f.songNames(), QStringList({"Other.mp3", "Song.mp3", "Song_copy(1).mp3"}));
    QCOMPARE(readBytes(f.storage->songsDir() + "/Song_copy(1).mp3"), QByteArray("bbbb"));
  }

  void aFailedCopyInABatchKeepsTheOthersAndLeavesNoTemporary() {
    StorageFixture f;
    // Only the middle song exceeds the limit, so the third shows that the batch goes on after a
    // failure.
    const QStringList sources{f.source("one.mp3", "small"), f.source("big.mp3", QByteArray(64 * 1024, 'x')),
                              f.source("two.mp3", "also small")};
    QList<qlm::SongStoreOutcome> outcomes;
    {
      qlm::test::FileSizeLimit limit(4096);
      outcomes = runTask(f.storage->addAll(sources));
    }
    QCOMPARE(outcomes.size(), 3);
    QCOMPARE(outcomes[0].storedPath, QString("/songs/one.mp3"));
    // A write stopped by the size limit must not be reported as a full disk.
    QVERIFY(outcomes[1].failure && !outcomes[1].failure->isDiskFull() && outcomes[1].storedPath.isEmpty());
    QCOMPARE(outcomes[2].storedPath, QString("/songs/two.mp3"));
    QCOMPARE(f.songNames(), QStringList({"one.mp3", "two.mp3"}));
    QVERIFY(QFile::exists(sources[1]));
  }

  void aMovedBatchDeletesEachSourceOnceItsSongIsStored() {
    StorageFixture f;
    // The second source repeats the first, so it is deleted without adding a file: three sources
    // end as two songs.
    const QStringList sources{f.source("a/One.mp3", "1"), f.source("b/One.mp3", "1"),
                              f.source("c/Two.mp3", "2")};
    const QList<qlm::SongStoreOutcome> outcomes = runTask(f.storage->addAll(sources, true));
    QCOMPARE(outcomes.size(), 3);
    QCOMPARE(outcomes[0].storedPath, QString("/songs/One.mp3"));
    QCOMPARE(outcomes[1].storedPath, QString("/songs/One.mp3"));
    QCOMPARE(outcomes[2].storedPath, QString("/songs/Two.mp3"));
    for (const auto& o : outcomes) QVERIFY(!o.isNewCopy);  // moved, not copied: no source is left
    for (const QString& source : sources) QVERIFY(!QFile::exists(source));
    QCOMPARE(f.songNames(), QStringList({"One.mp3", "Two.mp3"}));
  }

  void findSongMatchesNameAndLength() {
    StorageFixture f;
    f.song("Tune.mp3", "12345");
    f.song("Tune_copy(1).mp3", "123");
    // The folder part "dir/" is ignored. "Tune.mp3" has 5 bytes, not 3, so the search goes on to
    // the numbered name.
    QCOMPARE(f.storage->findSong("dir/Tune.mp3", 3), std::optional<QString>("/songs/Tune_copy(1).mp3"));
    QCOMPARE(f.storage->findSong("Tune.mp3", 5), std::optional<QString>("/songs/Tune.mp3"));
    // Neither stored length is 4. A name alone is not enough, and in the next line neither is a
    // name in another letter case.
    QVERIFY(!f.storage->findSong("Tune.mp3", 4));
    QVERIFY(!f.storage->findSong("tune.mp3", 5));
    QVERIFY(!f.storage->findSong("noextension", 5));
  }
};

QTEST_GUILESS_MAIN(SongStoreTest)
#include "song_store_test.moc"
