/*
 * Checks the library database from opening a file to keeping its tracks in memory: creating and
 * upgrading the schema, refusing files it can't use, rolling back failed writes, reading records
 * from JSON and loading the track cache. Files are made with a bare DbConnection or a fixture and
 * opened through LibraryDatabase or openAppRealm. Committed writes on the library's own connection
 * show up in its cache, while those of a second connection do so only after
 * reloadAfterExternalWrite. Loads on workers finish through the event loop, so the tests that use
 * them wait with QTRY macros before looking at the cache.
 */
#include <sqlite3.h>
#include <QFile>
#include <QJsonObject>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>
#include <mutex>

#include "core/db/library_event.h"
#include "core/db/live_track_results.h"
#include "core/db/play_stat.h"
#include "core/db/playlist.h"
#include "core/db/playlist_entry.h"
#include "core/db/schema_upgrades.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "support/library_fixture.h"

using namespace qlm;

namespace {

// A file as an earlier program wrote it: schema version 3, Track without the two newest columns,
// PlayStat without playedSec, no LibraryEvent table.
void writeVersion3File(const QString& path) {
  // The track's playCount 7, isFavorite 1 and progress 12.5 differ from the column defaults, so an
  // upgrade that reset them would be noticed. The schema version is kept in user_version.
  DbConnection c(path);
  c.exec(QStringLiteral(
      "CREATE TABLE Track (id TEXT NOT NULL PRIMARY KEY, filePath TEXT NOT NULL DEFAULT '', "
      "title TEXT NOT NULL DEFAULT 'Unknown', artist TEXT NOT NULL DEFAULT 'Unknown', "
      "album TEXT NOT NULL DEFAULT 'Unknown', genre TEXT NOT NULL DEFAULT 'Unknown', "
      "trackNumber INTEGER NOT NULL DEFAULT 0, durationMs INTEGER NOT NULL DEFAULT 0, "
      "sizeBytes INTEGER NOT NULL DEFAULT 0, modifiedAt INTEGER NOT NULL DEFAULT 0, "
      "addedAt INTEGER NOT NULL DEFAULT 0, lastPlayedAt INTEGER NOT NULL DEFAULT 0, "
      "lastPlayedProgress REAL NOT NULL DEFAULT 0.0, playCount INTEGER NOT NULL DEFAULT 0, "
      "isFavorite INTEGER NOT NULL DEFAULT 0, favoriteOrder INTEGER NOT NULL DEFAULT 0, "
      "artworkId TEXT NOT NULL DEFAULT '');"
      "CREATE TABLE Playlist (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, createdAt INTEGER NOT NULL, "
      "isEditable INTEGER NOT NULL);"
      "CREATE TABLE PlaylistEntry (id TEXT NOT NULL PRIMARY KEY, playlistId TEXT NOT NULL, trackId TEXT NOT "
      "NULL, "
      "sortOrder INTEGER NOT NULL);"
      "CREATE TABLE PlayStat (id TEXT NOT NULL PRIMARY KEY, trackId TEXT NOT NULL, playedAt INTEGER NOT "
      "NULL, "
      "startSec REAL NOT NULL, endSec REAL NOT NULL);"
      "INSERT INTO Track (id, filePath, title, playCount, isFavorite, lastPlayedProgress) "
      "VALUES ('t1', '/songs/A.mp3', 'Old song', 7, 1, 12.5);"
      "INSERT INTO Playlist VALUES ('p1', 'Road', 100, 0);"
      "INSERT INTO PlaylistEntry VALUES ('e1', 'p1', 't1', 3);"
      "INSERT INTO PlayStat VALUES ('s1', 't1', 90, 0, 30.5);"
      "PRAGMA user_version = 3;"));
}

// Looks the name up in SQLite's own list of tables, so an absent table gives 0 where rowCount
// would fail. count(*) yields a row in either case, so next() has one to stand on.
int tableCount(DbConnection& c, const char* table) {
  Cursor cursor =
      c.query("SELECT count(*) FROM pragma_table_list WHERE name = ?", QString::fromLatin1(table));
  cursor.next();
  return int(cursor.integer(0));
}

// A table name can't be bound as a parameter, so it goes into the SQL text in double quotes. The
// callers pass only names written out in this file.
qint64 rowCount(DbConnection& c, const QString& table) {
  Statement s(c.handle(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
  s.step();
  return s.integer(0);
}

}  // namespace

// Qt Test runs each private slot as a test of its own, except the one ending in _data, which
// supplies rows to its namesake. Tests that need a library make a new one, so none depends on a
// file another left.
class LibraryDatabaseTest : public QObject {
  Q_OBJECT
 private slots:
  void newFileHoldsFiveEmptyTablesAtVersion4InWalMode() {
    test::TempLibrary lib;
    QVERIFY(QFile::exists(lib.filePath()));
    DbConnection& c = lib.db->connection();
    QCOMPARE(schemaVersion(c), 4);
    for (const char* table : {"Track", "Playlist", "PlaylistEntry", "PlayStat", "LibraryEvent"}) {
      QCOMPARE(tableCount(c, table), 1);
      QCOMPARE(rowCount(c, QLatin1String(table)), 0);
    }
    Cursor mode = c.query("PRAGMA journal_mode");
    QVERIFY(mode.next());
    QCOMPARE(mode.text(0), QStringLiteral("wal"));
    // WAL with NORMAL sync: commits do not wait for the disk, on the UI and on a worker connection.
    auto worker = openLibraryConnection(appRealmConfig(lib.filePath()));
    // The sync mode belongs to a connection and is not stored in the file, unlike WAL mode, so
    // each new connection has to set it again. SQLite reports NORMAL as 1.
    for (DbConnection* connection : {&c, worker.get()}) {
      Cursor sync = connection->query("PRAGMA synchronous");
      QVERIFY(sync.next());
      QCOMPARE(sync.integer(0), 1);
    }
    // SQLite makes indexes of its own for the text primary keys, with names that begin with
    // sqlite_. They are left out, so only the indexes the schema asks for are counted.
    Cursor indexes =
        c.query("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name NOT LIKE 'sqlite_%'");
    QVERIFY(indexes.next());
    QCOMPARE(indexes.integer(0),
             8);  // filePath, addedAt, lastPlayedAt, playCount, 2 entry ids, stat trackId, at
  }

  // The live schema is the one the newest step leaves: a change to it needs a new step and version.
  void theLiveSchemaIsTheNewestUpgradeStepsFrozenSchema() {
    QCOMPARE(upgradeSteps().back().toVersion, kSchemaVersion);
    // Compares the whole schema, not just the version number, so an edit to the live tables
    // without a matching step fails here.
    QVERIFY(upgradeSteps().back().schema == libraryTables());
  }

  void version3FileOpensWithItsDataUnchanged() {
    QTemporaryDir dir;
    // SQLite creates a missing file but not a missing folder, and the old file must be in place
    // before openAppRealm looks for it.
    QDir().mkpath(dir.filePath("db"));
    writeVersion3File(dir.filePath("db/library.sqlite"));

    auto db = openAppRealm(dir.path());
    DbConnection& c = db->connection();
    QCOMPARE(schemaVersion(c), 4);
    const auto track = track_queries::byId(c, "t1");
    QVERIFY(track);
    QCOMPARE(track->title, QStringLiteral("Old song"));
    QCOMPARE(track->playCount, 7);
    QCOMPARE(track->isFavorite, true);
    QCOMPARE(track->lastPlayedProgress, 12.5);
    QCOMPARE(track->isMissing, false);       // added column, default
    QCOMPARE(track->searchText, QString());  // added column, default
    QCOMPARE(rowCount(c, "Playlist"), 1);
    QCOMPARE(rowCount(c, "PlaylistEntry"), 1);
    QCOMPARE(rowCount(c, "LibraryEvent"), 0);  // added table
    // The added column takes its default of 0 for old rows. It is not worked out from startSec and
    // endSec, though here they are 30.5 seconds apart.
    Cursor stat = c.query("SELECT endSec, playedSec FROM PlayStat WHERE id = 's1'");
    QVERIFY(stat.next());
    QCOMPARE(stat.real(0), 30.5);
    QCOMPARE(stat.real(1), 0.0);
  }

  void newerFileIsRefusedAndLeftUntouched() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("db"));
    const QString path = dir.filePath("db/library.sqlite");
    {
      // One version above the current 4 is enough to be refused. The block closes this connection
      // before the bytes are read for comparison.
      DbConnection c(path);
      c.exec("CREATE TABLE Future (x); PRAGMA user_version = 5;");
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    try {
      openAppRealm(dir.path());
      QFAIL("a newer file must be refused");
    } catch (const NewerSchemaError& e) {
      QCOMPARE(e.fileVersion(), 5);
      QVERIFY(e.message().contains("schema version 5"));
      QVERIFY(e.message().contains("Update Quilmera"));
    }
    // Opening the QFile again reads from the start, and so sees the file as the refused open left
    // it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // A -wal file here would mean that the open had gone on to use the write-ahead log before it
    // looked at the version.
    QVERIFY(!QFile::exists(path + "-wal"));
  }

  void openAppRealmUsesTheSupportFolder() {
    QTemporaryDir dir;
    // With no path given, the support folder is found from the environment at the time of the
    // call, so the variable has to be set first. It is removed again before the checks, which may
    // leave the function early.
    qputenv("APPDATA", dir.path().toUtf8());
    auto db = openAppRealm();
    qunsetenv("APPDATA");
    QCOMPARE(db->connection().path(), dir.filePath("com.tessaran/Quilmera/db/library.sqlite"));
    QVERIFY(QFile::exists(db->connection().path()));
  }

  void unreadableFileFailsWithTheSqliteCode() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("db"));
    QFile file(dir.filePath("db/library.sqlite"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One page's length of the letter x has no SQLite header, so the file is refused as no
    // database rather than taken for an empty one, as a file of zero bytes would be.
    file.write(QByteArray(4096, 'x'));
    file.close();
    try {
      openAppRealm(dir.path());
      QFAIL("expected DbError");
    } catch (const DbError& e) {
      // Extended result codes keep the primary code in their low byte, so the mask lets the
      // comparison hold for either form.
      QCOMPARE(e.code() & 0xff, SQLITE_NOTADB);
    }
  }

  void supportFolderThatCannotBeCreatedFails() {
    QTemporaryDir dir;
    // A plain file takes the name that would have to be a folder, so no path can be made below it.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY_THROWS_EXCEPTION(DbError, openAppRealm(dir.filePath("file/below")));
  }

  void failedWriteRollsBackAndNamesTheOperation() {
    test::TempLibrary lib;
    test::addTrack(*lib.db, test::givenTrack("a"));
    try {
      // The first insert succeeds and the second breaks the primary key, so b is in the table for
      // a moment. It has to vanish together with the failed write.
      lib.db->write("import song", [&] {
        track_queries::insert(lib.db->connection(), test::givenTrack("b"));
        track_queries::insert(lib.db->connection(), test::givenTrack("a"));  // taken id
      });
      QFAIL("expected DbError");
    } catch (const DbError& e) {
      // A taken primary key, for example, is extended code 1555, and 1555 & 0xff = 19, which is
      // SQLITE_CONSTRAINT.
      QCOMPARE(e.code() & 0xff, SQLITE_CONSTRAINT);
      QVERIFY2(e.message().startsWith("import song: "), e.what());
    }
    // The rollback has to reach three places: the table, the cache that follows it, and the
    // connection's own note that a write is open. If that last one stayed set, later writes would
    // be taken as part of the failed one.
    QVERIFY(!track_queries::byId(lib.db->connection(), "b"));
    QVERIFY(!lib.db->trackCache().find("b"));
    QVERIFY(!lib.db->connection().inWrite());
  }

  void otherExceptionsAlsoRollBack() {
    test::TempLibrary lib;
    // An exception that has nothing to do with the database must undo the insert too and come out
    // of write() with its own type.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, lib.db->write("step", [&] {
      track_queries::insert(lib.db->connection(), test::givenTrack("x"));
      throw std::logic_error("stop");
    }));
    QVERIFY(!track_queries::byId(lib.db->connection(), "x"));
  }

  void bindingChecksTheParameterCount() {
    test::TempLibrary lib;
    try {
      // Two values are given for one placeholder. The extra one is refused instead of being
      // dropped, so the DELETE doesn't run.
      lib.db->connection().execute("DELETE FROM Track WHERE id = ?", QStringLiteral("a"), qint64(2));
      QFAIL("expected DbError");
    } catch (const DbError& e) {
      QCOMPARE(e.code(), SQLITE_RANGE);
    }
    // The statement was reset: it runs again with the right values.
    lib.db->connection().execute("DELETE FROM Track WHERE id = ?", QStringLiteral("a"));
  }

  void trackBuiltFromItsGivenValuesTakesTheDefaults() {
    test::TempLibrary lib;
    test::addTrack(*lib.db, test::givenTrack("a", "Given"));
    const auto t = track_queries::byId(lib.db->connection(), "a");
    QVERIFY(t);
    QCOMPARE(t->title, QStringLiteral("Given"));
    QCOMPARE(t->playCount, 0);
    QCOMPARE(t->lastPlayedAt, 0);
    QCOMPARE(t->lastPlayedProgress, 0.0);
    QCOMPARE(t->isFavorite, false);
    QCOMPARE(t->favoriteOrder, 0);
    QCOMPARE(t->isMissing, false);
    // The text defaults come from the struct itself and hold before any database is involved.
    QCOMPARE(Track{}.title, QStringLiteral("Unknown"));
    QCOMPARE(Track{}.genre, QStringLiteral("Unknown"));
  }

  void playlistIsEditableByDefault() {
    QVERIFY((Playlist{.id = "p", .name = "n", .createdAt = 1}).isEditable);
    // The key isEditable is absent here, and absence must read as true, the same as in the struct.
    QVERIFY(Playlist::fromJson(QJsonObject{{"id", "p"}, {"name", "n"}})->isEditable);
  }

  // Each row becomes one run of the test below. Qt Test pairs the two functions by name, so they
  // must be renamed together.
  void jsonNeedsTheIdentifyingFields_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("track") << "track" << QJsonObject{{"id", "t"}, {"filePath", "/songs/a"}} << true;
    QTest::newRow("track without path") << "track" << QJsonObject{{"id", "t"}} << false;
    // A number is not turned into text: an id of the wrong type counts as no id.
    QTest::newRow("track with numeric id") << "track" << QJsonObject{{"id", 3}, {"filePath", "/x"}} << false;
    QTest::newRow("playlist without name") << "playlist" << QJsonObject{{"id", "p"}} << false;
    QTest::newRow("entry") << "entry" << QJsonObject{{"id", "e"}, {"playlistId", "p"}, {"trackId", "t"}}
                           << true;
    QTest::newRow("entry without track") << "entry" << QJsonObject{{"id", "e"}, {"playlistId", "p"}} << false;
    QTest::newRow("stat without track") << "stat" << QJsonObject{{"id", "s"}} << false;
    QTest::newRow("event without kind") << "event" << QJsonObject{{"id", "v"}, {"count", 2}} << false;
    QTest::newRow("event") << "event" << QJsonObject{{"id", "v"}, {"kind", "import"}} << true;
  }

  void jsonNeedsTheIdentifyingFields() {
    QFETCH(QString, type);
    QFETCH(QJsonObject, object);
    QFETCH(bool, accepted);
    // One branch runs for each row, and got tells whether its parser returned a record at all. The
    // parsers report a refusal with an empty optional, not with an exception.
    bool got = false;
    if (type == "track") got = Track::fromJson(object).has_value();
    if (type == "playlist") got = Playlist::fromJson(object).has_value();
    if (type == "entry") got = PlaylistEntry::fromJson(object).has_value();
    if (type == "stat") got = PlayStat::fromJson(object).has_value();
    if (type == "event") got = LibraryEvent::fromJson(object).has_value();
    QCOMPARE(got, accepted);
  }

  void trackJsonRoundTripsAndFillsDefaults() {
    Track t = test::givenTrack("a", "Title");
    t.lastPlayedProgress = 3.25;
    t.isFavorite = true;
    // 2 to the power of 40 doesn't fit in 32 bits, so a count that passed through an int on its
    // way to JSON or back would come out different.
    t.playCount = 1LL << 40;
    QCOMPARE(Track::fromJson(t.toJson()), t);
    const auto sparse = Track::fromJson(QJsonObject{{"id", "x"}, {"filePath", "/songs/x"}});
    QCOMPARE(sparse->artist, QStringLiteral("Unknown"));
    QCOMPARE(sparse->artworkId, QString());
  }

  void libraryEventHasNewIdAndNow() {
    // The clock may tick between these calls, so the time is checked against a range from before
    // to after and not for one exact second.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const LibraryEvent a = libraryEvent("import", 3);
    const LibraryEvent b = libraryEvent("import", 3);
    QVERIFY(a.id != b.id);
    QCOMPARE(QUuid(a.id).version(), QUuid::Random);
    QVERIFY(a.at >= before && a.at <= QDateTime::currentSecsSinceEpoch());
    QCOMPARE(a.kind, QStringLiteral("import"));
    QCOMPARE(a.count, 3);
  }

  void realmProviderMustBeOverridden() {
    // The container is given no override, so reading the provider has to throw at once, with a
    // message that names it.
    ProviderContainer c;
    try {
      c.read(realmProvider);
      QFAIL("expected ProviderMissing");
    } catch (const ProviderMissing& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("realmProvider must be overridden"));
    }
  }

  void largeLibraryLoadsEveryTrackIntoTheCache() {
    test::TempLibrary lib;
    lib.db->write("fill", [&] {
      for (int i = 0; i < 30000; ++i)
        track_queries::insert(lib.db->connection(), test::givenTrack(QString::number(i), QString::number(i)));
      // Row numbers run from 1 to 30000, and 30000 / 7 = 4285 of them are multiples of 7, which
      // leaves 25715 tracks.
      lib.db->connection().execute("DELETE FROM Track WHERE rowid % 7 = 0");  // gaps in the row numbers
    });
    // Without a loading mode the constructor returns with the cache filled, so it can be read on
    // the next line.
    LibraryDatabase reopened(appRealmConfig(lib.filePath()));
    const TrackCache& cache = reopened.trackCache();
    QCOMPARE(cache.size(), 30000 - 30000 / 7);
    QCOMPARE(cache.size(), lib.db->trackCache().size());
    // Counts the tracks that agree in content and row number. A QCOMPARE inside the callback would
    // only leave the callback, not the test.
    int same = 0;
    lib.db->trackCache().forEach([&](const CachedTrack& entry) {
      const CachedTrack* loaded = cache.find(entry.track->id);
      same += loaded && *loaded->track == *entry.track && loaded->rowId == entry.rowId;
    });
    QCOMPARE(same, cache.size());
    // A list this long is sorted in parts and merged: same order as SQLite's.
    QStringList sorted;
    Cursor byTitle = reopened.connection().query("SELECT id FROM Track ORDER BY title, rowid");
    while (byTitle.next()) sorted << byTitle.text(0);
    QCOMPARE(test::idsOf(*TrackRepository(reopened).all()), sorted);

    // Later writes keep the loaded cache exact wherever a track was loaded.
    const int before = cache.size();
    // One track is deleted and one inserted, so the size must end where it began. Ids are one less
    // than the row numbers: 1, 15001 and 29999 are rows 2, 15002 and 30000, none of them removed
    // above.
    reopened.write("edit", [&] {
      DbConnection& c = reopened.connection();
      c.execute("UPDATE Track SET title = 'Renamed' WHERE id IN ('1', '29999')");
      c.execute("DELETE FROM Track WHERE id = '15001'");
      track_queries::insert(c, test::givenTrack("new"));
    });
    QCOMPARE(cache.size(), before);
    QCOMPARE(cache.find("1")->track->title, QStringLiteral("Renamed"));
    QCOMPARE(cache.find("29999")->track->title, QStringLiteral("Renamed"));
    QVERIFY(!cache.find("15001"));
    QVERIFY(cache.find("new"));
  }

  // Thousands of tracks name a few artists, albums and genres: a load keeps one copy of each text
  // per reader instead of one per track, and every track still reads back as it was written.
  void loadedTracksShareTheirRepeatedTexts() {
    test::TempLibrary lib;
    // Text beyond ASCII, an empty text and a single letter, so that sharing is tried on more than
    // plain names.
    const QStringList artists{"Ærøskøbing Trio", "", "B"};
    QList<Track> written;
    lib.db->write("fill", [&] {
      for (int i = 0; i < 30000; ++i) {
        Track t = test::givenTrack(QString::number(i), QStringLiteral("Song %1").arg(i));
        t.artist = artists[i % 3];
        t.album = QStringLiteral("Album %1").arg(i % 5);
        t.artworkId = i % 2 ? QStringLiteral("cover-%1").arg(i % 5) : QString();
        track_queries::insert(lib.db->connection(), t);
        written << t;
      }
    });
    LibraryDatabase reopened(appRealmConfig(lib.filePath()));
    // QString shares its buffer between copies, so equal data pointers mean one shared text and
    // the size of each set is the number of separate copies.
    QSet<const QChar*> artistCopies, albumCopies, genreCopies;
    for (const Track& t : written) {
      const Track& loaded = *reopened.trackCache().find(t.id)->track;
      QCOMPARE(loaded, t);
      artistCopies << loaded.artist.constData();
      albumCopies << loaded.album.constData();
      genreCopies << loaded.genre.constData();
    }
    const int readers = 8;  // at most, each with texts of its own
    // That allows at most 3 * 8 = 24 copies of the artists and 5 * 8 = 40 of the albums, where one
    // copy for each track would run to thousands.
    QVERIFY(artistCopies.size() <= 3 * readers);
    QVERIFY(albumCopies.size() <= 5 * readers);
    QVERIFY(genreCopies.size() <= readers);
  }

  void secondConnectionFromTheConfigSeesTheFile() {
    test::TempLibrary lib;
    test::addTrack(*lib.db, test::givenTrack("a"));
    const LibraryDbConfig config = appRealmConfig(lib.filePath());
    QCOMPARE(config.schemaVersion, 4);
    auto worker = openLibraryConnection(config);
    QVERIFY(track_queries::byId(*worker, "a"));
    worker->write("restore", [&] { track_queries::insert(*worker, test::givenTrack("b")); });
    // The write went through another connection, so this library's cache knows nothing of it until
    // it is told to reload.
    QVERIFY(!lib.db->trackCache().find("b"));
    QSignalSpy changed(&lib.db->hub(), &ChangeHub::changed);
    lib.db->reloadAfterExternalWrite();  // returns at once; workers read the file
    // A finished load is taken in by the event loop, which has not run since the call, so this
    // can't have turned true yet.
    QVERIFY(!lib.db->tracksLoaded());
    QCOMPARE(TrackRepository(*lib.db).byId("b")->id, QString("b"));  // meanwhile from the file
    QTRY_VERIFY(lib.db->tracksLoaded());
    QVERIFY(lib.db->trackCache().find("b"));
    // A reload can't name the ids that changed, so its notification carries the everything flag.
    // The size is tested first because last() needs an entry.
    QVERIFY(changed.size() >= 1 && changed.last().first().value<LibraryChanges>().everything);
  }

  // After a reload (a restore's), a live list is sorted again on a worker, not on the UI thread,
  // and takes in what was written meanwhile.
  void aReloadListsTheTracksAgainOffTheUiThread() {
    test::TempLibrary lib;
    test::addTrack(*lib.db, test::givenTrack("a", "Alpha"));
    std::mutex guard;
    QSet<QThread*> listedOn;  // where the restored tracks were tested for the list
    LiveTrackResults all(
        lib.db->trackCache(), lib.db->hub(),
        TrackQuery{.where =
                       [&](const Track& t) {
                         // The filter is called from workers as well as from this thread, so the
                         // set needs the lock. Track d is left out because its own insert may have
                         // it tested on the UI thread.
                         const std::lock_guard lock(guard);
                         if (t.id != "d") listedOn.insert(QThread::currentThread());
                         return true;
                       },
                   .compare = [](const Track& x, const Track& y) { return x.title.compare(y.title); }});
    // Drops what the first listing recorded when the list was built, so only threads used after
    // this point count.
    listedOn.clear();
    auto worker = openLibraryConnection(appRealmConfig(lib.filePath()));
    worker->write("restore", [&] {
      track_queries::insert(*worker, test::givenTrack("b", "Beta"));
      track_queries::insert(*worker, test::givenTrack("c", "Gamma"));
    });
    lib.db->reloadAfterExternalWrite();
    QTRY_VERIFY(lib.db->tracksLoaded());
    test::addTrack(*lib.db, test::givenTrack("d", "Aardvark"));  // while the list is made, or after
    // Whether d arrives before or after the new list is ready, it must appear exactly once and in
    // its place: Aardvark, Alpha, Beta, Gamma.
    QTRY_COMPARE(test::idsOf(all), (QStringList{"d", "a", "b", "c"}));
    const std::lock_guard lock(guard);
    QVERIFY(!listedOn.isEmpty());
    QVERIFY(!listedOn.contains(QThread::currentThread()));
  }

  // A reload over a large library must not free the tracks it replaces on the UI thread. The
  // global pool is held with one thread, busy until checked, so the release waits behind it.
  void aReloadLetsGoOfTheReplacedTracksOnAWorker() {
    test::TempLibrary lib;
    test::addTrack(*lib.db, test::givenTrack("a", "Alpha"));
    // A weak pointer doesn't keep the track alive, so expired() turns true when the last owner
    // lets go of it.
    std::weak_ptr<const Track> replaced = lib.db->trackCache().find("a")->track;
    auto worker = openLibraryConnection(appRealmConfig(lib.filePath()));
    worker->write("restore", [&] { worker->execute("DELETE FROM Track WHERE id = 'a'"); });
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    // The pool's one thread is held before the reload asks for it, so the queue reads: the
    // reload's read, then a task that holds the thread until the check, then whatever the load
    // hands the pool, whichever threads earlier tests left running.
    QSemaphore readyToQueue, started, checked;
    pool.start([&] {
      started.release();
      readyToQueue.acquire();
    });
    // The timeout makes a pool that never starts the task fail the test instead of hanging it.
    QVERIFY(started.tryAcquire(1, 10000));
    // The reload's read and the holding task both queue up behind the first task, in this order,
    // until readyToQueue is released. Swapping them would keep the load itself from finishing.
    lib.db->reloadAfterExternalWrite();
    pool.start([&] { checked.acquire(); });
    std::optional<bool> freedAtLoad;
    // Runs when the load is done and notes whether the old track is already gone. The optional
    // tells not called yet apart from called with false.
    lib.db->whenTracksLoaded([&] { freedAtLoad = replaced.expired(); });
    readyToQueue.release();
    QTRY_VERIFY(freedAtLoad.has_value());
    checked.release();
    // False is the wanted answer: the track outlives the load because its release is still waiting
    // behind the held thread. Once checked is released, it goes.
    QCOMPARE(*freedAtLoad, false);
    QTRY_VERIFY(replaced.expired());
    QVERIFY(!lib.db->trackCache().find("a"));
    // The tasks hold references to the semaphores on this stack, so they must have ended before
    // the function does. The thread count is shared by the whole process and is put back for later
    // tests.
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
  }

  // Start-up's load on workers: the first frame does not wait, readers ask the file meanwhile,
  // and a write made during the load is in the cache once it is done.
  void aLoadOnWorkersKeepsWritesMadeMeanwhile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("library.sqlite");
    {
      // The block closes the seeding library, so the next one starts from the file alone with
      // nothing loaded.
      LibraryDatabase seed(appRealmConfig(path));
      for (int i = 0; i < 30000; ++i) test::addTrack(seed, test::givenTrack(QString::number(i)));
    }
    LibraryDatabase db(appRealmConfig(path), TrackLoading::inBackground);
    QVERIFY(!db.tracksLoaded());
    TrackRepository tracks(db);
    auto all = tracks.all();
    // The table has 30000 rows, but a live list works from the cache, so an empty list here means
    // not loaded yet.
    QCOMPARE(all->size(), 0);
    QSignalSpy listed(all.get(), &LiveTrackResults::listChanged);
    // A worker may already have read track 7 under its old title. What it delivers later must not
    // replace the newer title written here.
    db.write("rename", [&] { db.connection().execute("UPDATE Track SET title = 'Renamed' WHERE id = '7'"); });
    QCOMPARE(tracks.byId("7")->title, QString("Renamed"));
    bool called = false;
    // The load is still going on, so the callback is kept for later. It must have run by the time
    // the wait below sees the tracks as loaded.
    db.whenTracksLoaded([&] { called = true; });
    QTRY_VERIFY_WITH_TIMEOUT(db.tracksLoaded(), 20000);
    QVERIFY(called);
    QCOMPARE(db.trackCache().size(), 30000);
    QCOMPARE(db.trackCache().find("7")->track->title, QString("Renamed"));
    // The list is sorted again on a worker once the load is done.
    QTRY_COMPARE(all->size(), 30000);
    QVERIFY(!listed.isEmpty());
  }
};

// The tests need an event loop for queued calls but no window, so an application object without a
// GUI is enough.
QTEST_GUILESS_MAIN(LibraryDatabaseTest)
#include "library_database_test.moc"
