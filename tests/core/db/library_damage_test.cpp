// A library file that SQLite reports damaged is never written to again: whether a statement of the
// UI connection, a worker's load or the quick check finds the damage, every later write is refused
// and the file keeps its bytes; the user is told once, with the file's place.

#include <sqlite3.h>

#include <cerrno>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/db/library_damage_alert.h"
#include "core/db/library_database.h"
#include "core/db/quick_check.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "support/damaged_library.h"
#include "support/fake_dialog_service.h"
#include "support/library_fixture.h"
#include "support/posted_events.h"

using namespace qlm;

namespace {

struct DamagedLibrary {
  QTemporaryDir dir;
  QString path = dir.filePath("db/library.sqlite");

  /// A 300-track library with page `page` damaged (the root of the filePath index when 0).
  explicit DamagedLibrary(int page = 0) {
    QDir().mkpath(dir.filePath("db"));
    test::writeLibraryFile(path, 300);
    test::damagePage(path, page > 0 ? page : test::filePathIndexPage(path));
  }
};

// Every kind of write the program makes, each refused on a damaged file.
void tryEveryWrite(LibraryDatabase& db) {
  TrackRepository tracks(db);
  QVERIFY_THROWS_EXCEPTION(DbError, tracks.saveProgress("track-00001", 42));  // autocommit
  QVERIFY_THROWS_EXCEPTION(DbError, tracks.updateDuration("track-00002", 5000));
  QVERIFY_THROWS_EXCEPTION(DbError, test::addTrack(db, test::givenTrack("new-track")));
}

}  // namespace

class LibraryDamageTest : public QObject {
  Q_OBJECT
 private slots:
  void damageFoundByAStatementRefusesEveryLaterWrite() {
    DamagedLibrary file;
    LibraryDatabase db(appRealmConfig(file.path));  // the damage lies in an index: it opens
    QSignalSpy damaged(&db.health(), &LibraryHealth::damaged);
    QVERIFY(!db.isDamaged());

    try {
      track_queries::anyWithFilePath(db.connection(), "/songs/track-00007.mp3");
      QFAIL("a lookup through the damaged index succeeded");
    } catch (const DbError& e) {
      QVERIFY2(e.isDamage(), e.what());
    }
    QVERIFY(db.isDamaged());
    QVERIFY_THROWS_EXCEPTION(DbError, db.ensureWritable());
    const QByteArray before = test::fileBytes(file.path) + test::fileBytes(file.path + "-wal");
    tryEveryWrite(db);
    try {
      test::addTrack(db, test::givenTrack("another"));
    } catch (const DbError& e) {
      QVERIFY2(e.isDamage(), e.what());  // told as damage, not as a read-only file
    }
    QCOMPARE(test::fileBytes(file.path) + test::fileBytes(file.path + "-wal"), before);
    QTRY_COMPARE(damaged.size(), 1);  // told once, out of the failing statement
    QVERIFY(damaged.first().first().toString().contains("malformed"));
  }

  void theQuickCheckFindsDamageThatNoStatementMet_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("filePath index") << 0;
    QTest::newRow("a table page") << 4;
  }

  void theQuickCheckFindsDamageThatNoStatementMet() {
    QFETCH(int, page);
    DamagedLibrary file(page);
    QVERIFY(quickCheckLibraryFile(file.path).has_value());

    LibraryDatabase db(appRealmConfig(file.path));
    QSignalSpy damaged(&db.health(), &LibraryHealth::damaged);
    db.checkInBackground();
    QVERIFY(damaged.wait(10000));
    QVERIFY(db.isDamaged());
    const QByteArray before = test::fileBytes(file.path) + test::fileBytes(file.path + "-wal");
    tryEveryWrite(db);
    QCOMPARE(test::fileBytes(file.path) + test::fileBytes(file.path + "-wal"), before);
  }

  void aSoundLibraryPassesTheQuickCheck() {
    test::TempLibrary library;
    test::addTrack(*library.db, test::givenTrack("t1"));
    QCOMPARE(quickCheckLibraryFile(library.filePath()), std::nullopt);
    QSignalSpy damaged(&library.db->health(), &LibraryHealth::damaged);
    library.db->checkInBackground();
    // The check runs on the shared pool and reports on the UI thread: once the pool is idle and
    // the queued calls are handled, it has reported whatever it found, which must be nothing.
    QVERIFY(test::handlePoolResults());
    QVERIFY(damaged.isEmpty());
    test::addTrack(*library.db, test::givenTrack("t2"));  // still written
  }

  void aFileThatIsNoDatabaseIsRefusedAtOpenAndKept() {
    DamagedLibrary file(1);  // the header page
    const QByteArray before = test::fileBytes(file.path);
    try {
      LibraryDatabase db(appRealmConfig(file.path));
      QFAIL("a file without a valid header opened");
    } catch (const DbError& e) {
      QVERIFY2(e.isDamage(), e.what());
    }
    QCOMPARE(test::fileBytes(file.path), before);
  }

  void aFullLibraryDiskIsToldAsFull() {
    test::TempLibrary library;
    library.db->connection().exec("PRAGMA max_page_count = 8");
    try {
      library.db->write("fill", [&] {
        for (int i = 0; i < 500; ++i)
          track_queries::insert(library.db->connection(), test::givenTrack(QString::number(i)));
      });
      QFAIL("the library grew past its limit");
    } catch (const DbError& e) {
      QVERIFY2(e.isDiskFull(), e.what());
      QVERIFY(!e.isDamage());
    }
    QVERIFY(!library.db->isDamaged());
  }

  void aFullDiskMetByAnySqliteStepIsToldAsFull() {
    // The system's errors come through the file layer: here every one is the full disk, as on a
    // support folder with no room left, where the first file SQLite makes at open fails.
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    sqlite3_vfs fullDisk = *system;
    fullDisk.zName = "full-disk";
    fullDisk.xGetLastError = [](sqlite3_vfs*, int, char*) { return ENOSPC; };
    QCOMPARE(sqlite3_vfs_register(&fullDisk, 1), SQLITE_OK);
    const auto restore = qScopeGuard([&] {
      sqlite3_vfs_unregister(&fullDisk);
      sqlite3_vfs_register(system, 1);
    });
    QTemporaryDir dir;
    try {
      DbConnection connection(dir.filePath("no-room/library.sqlite"));
      QFAIL("a library opened where no file could be made");
    } catch (const DbError& e) {
      QVERIFY2(e.isDiskFull(), e.what());
      QVERIFY2(e.message().contains("the disk is full"), e.what());
      QVERIFY(!e.isDamage());
    }
  }

  void theUserIsToldOnceWhatAndWhere() {
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("the library file is damaged"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("the library file is damaged"));
    LibraryHealth health;
    FakeDialogService dialogs;
    alertOnLibraryDamage(health, dialogs, "/data/db/library.sqlite");
    health.reportDamage("database disk image is malformed");
    health.reportDamage("again");
    QTRY_COMPARE(dialogs.requests.size(), 1);
    QVERIFY(test::handlePostedEvents());  // the second report asks nothing more, not even a turn later
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests[0].kind, QString("message"));
    QCOMPARE(dialogs.requests[0].title, QString("The library database is damaged"));
    QVERIFY(dialogs.requests[0].message.contains("/data/db/library.sqlite"));
    QVERIFY(dialogs.requests[0].message.contains("Nothing in it was changed"));
    QCOMPARE(health.damage(), QString("database disk image is malformed"));

    // Damage found before anyone listened (during start-up) is told as soon as someone does.
    LibraryHealth early;
    early.reportDamage("found early");
    QVERIFY(test::handlePostedEvents());  // the report's own event-loop turns pass with nobody listening
    FakeDialogService later;
    alertOnLibraryDamage(early, later, "/data/db/library.sqlite");
    QTRY_COMPARE(later.requests.size(), 1);
  }
};

QTEST_MAIN(LibraryDamageTest)
#include "library_damage_test.moc"
