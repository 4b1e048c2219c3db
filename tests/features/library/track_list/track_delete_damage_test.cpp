// Deleting tracks runs on a worker connection of its own, beside the UI connection that knows
// whether the library file was found damaged: a damaged file is never written by the deletion,
// and damage that the worker meets is known to the whole program from then on.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "features/library/track_list/track_delete_worker.h"
#include "support/damaged_library.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Whether the file itself (not the UI side's cache) still holds a track stored at `filePath`.
bool fileHoldsTrack(const QString& databasePath, const QString& filePath) {
  auto connection = openLibraryConnection(appRealmConfig(databasePath));
  return track_queries::anyWithFilePath(*connection, filePath);
}

}  // namespace

class TrackDeleteDamageTest : public QObject {
  Q_OBJECT
 private slots:
  void damageKnownBeforeTheDeletionKeepsTheFileAsItIs() {
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("the library file is damaged"));
    test::TempLibrary library;
    Track track = test::givenTrack("a");
    track.filePath = "/songs/a.mp3";
    test::addTrack(*library.db, track);
    library.db->markDamaged("found by the quick check");  // the check ran on a connection of its own

    try {
      test::runTask(deleteTracksOnWorker(*library.db, {"a"}));
      QFAIL("a damaged library was written by the deletion");
    } catch (const DbError& e) {
      QVERIFY2(e.isDamage(), e.what());
    }
    QVERIFY(fileHoldsTrack(library.filePath(), "/songs/a.mp3"));
  }

  void damageMetByTheWorkerIsKnownEverywhere() {
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("the library file is damaged"));
    QTemporaryDir dir;
    const QString path = dir.filePath("db/library.sqlite");
    QDir().mkpath(dir.filePath("db"));
    test::writeLibraryFile(path, 300);
    test::damagePage(path, test::filePathIndexPage(path));
    LibraryDatabase db(appRealmConfig(path));  // the damage lies in an index: it opens
    QSignalSpy damaged(&db.health(), &LibraryHealth::damaged);
    QVERIFY(!db.isDamaged());
    const QByteArray before = test::fileBytes(path) + test::fileBytes(path + "-wal");

    try {
      test::runTask(deleteTracksOnWorker(db, {"track-00007"}));
      QFAIL("the deletion went through a damaged index");
    } catch (const DbError& e) {
      QVERIFY2(e.isDamage(), e.what());
    }
    QVERIFY(db.isDamaged());
    QVERIFY_THROWS_EXCEPTION(DbError, db.ensureWritable());
    QTRY_COMPARE(damaged.size(), 1);
    QCOMPARE(test::fileBytes(path) + test::fileBytes(path + "-wal"), before);
  }
};

QTEST_MAIN(TrackDeleteDamageTest)
#include "track_delete_damage_test.moc"
