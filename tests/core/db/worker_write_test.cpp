// Writes on a worker's own connection: a kept connection serves a series of writes until it is
// closed, a failure starts the next write on a new connection, and neither kind leaves the file
// open once it is done with it. A temporary table tells connections apart: it lives only on the
// connection that made it.
#include <QtTest>

#include "core/db/track_queries.h"
#include "core/db/worker_write.h"
#include "support/library_connections.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

void addOn(DbConnection& c, const QString& id) {
  c.write(QStringLiteral("add"), [&] { track_queries::insert(c, test::givenTrack(id)); });
}

// Whether this connection made the marker table in an earlier write.
bool hasMarker(DbConnection& c) {
  Cursor marker = c.query("SELECT 1 FROM temp.sqlite_master WHERE name = 'marker'");
  return marker.next();
}

}  // namespace

class WorkerWriteTest : public QObject {
  Q_OBJECT
 private slots:
  void aKeptConnectionServesEveryWriteUntilClosed() {
    test::TempLibrary lib;
    auto kept = std::make_shared<WorkerConnection>(lib.filePath());
    bool markedBefore = true, markedAfter = false, markedOnNew = true;
    test::runTask(writeOnWorker(*lib.db, kept, [&](DbConnection& c) {
      markedBefore = hasMarker(c);
      c.exec(QStringLiteral("CREATE TEMP TABLE marker (x)"));
      addOn(c, "a");
    }));
    test::runTask(writeOnWorker(*lib.db, kept, [&](DbConnection& c) {
      markedAfter = hasMarker(c);
      addOn(c, "b");
    }));
    QVERIFY(!markedBefore);
    QVERIFY(markedAfter);
    QCOMPARE(test::connectionsTo(lib.filePath()), 2);  // the UI's connection and the kept one
    // The UI side knows what every write committed.
    QVERIFY(lib.db->track("a"));
    QVERIFY(lib.db->track("b"));

    test::runTask(closeOnWorker(kept));
    QCOMPARE(test::connectionsTo(lib.filePath()), 1);
    test::runTask(writeOnWorker(*lib.db, kept, [&](DbConnection& c) { markedOnNew = hasMarker(c); }));
    QVERIFY(!markedOnNew);
  }

  void aFailedWriteKeepsItsCommitsAndTheNextStartsOnANewConnection() {
    test::TempLibrary lib;
    auto kept = std::make_shared<WorkerConnection>(lib.filePath());
    const auto failing = [](DbConnection& c) {
      c.exec(QStringLiteral("CREATE TEMP TABLE marker (x)"));
      addOn(c, "kept");
      c.write(QStringLiteral("add twice"), [&] {
        track_queries::insert(c, test::givenTrack("lost"));
        track_queries::insert(c, test::givenTrack("kept"));  // the id is taken: the write fails
      });
    };
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(writeOnWorker(*lib.db, kept, failing)));
    QVERIFY(lib.db->track("kept"));
    QVERIFY(!lib.db->track("lost"));
    QCOMPARE(test::connectionsTo(lib.filePath()), 1);
    bool marked = true;
    test::runTask(writeOnWorker(*lib.db, kept, [&](DbConnection& c) {
      marked = hasMarker(c);
      addOn(c, "after");
    }));
    QVERIFY(!marked);
    QVERIFY(lib.db->track("after"));
  }

  // A connection that checkpoints at its own pace copies its log back into the library file as it
  // closes: the file alone, without its log, then holds every track written.
  void aConnectionWithItsOwnCheckpointsLeavesEveryTrackInTheFileAsItCloses() {
    test::TempLibrary lib;
    auto kept = std::make_shared<WorkerConnection>(lib.filePath(), 100000);
    for (int batch = 0; batch < 3; ++batch)
      test::runTask(writeOnWorker(*lib.db, kept, [batch](DbConnection& c) {
        for (int i = 0; i < 12; ++i) addOn(c, QString("t%1-%2").arg(batch).arg(i));
      }));
    test::runTask(closeOnWorker(kept));
    const QString alone = lib.dir.filePath("alone.sqlite");
    QVERIFY(QFile::copy(lib.filePath(), alone));
    DbConnection file(alone);
    Cursor count = file.query("SELECT count(*) FROM Track");
    QVERIFY(count.next());
    QCOMPARE(count.integer(0), 36);
  }

  void aWriteOfItsOwnClosesItsConnection() {
    test::TempLibrary lib;
    test::runTask(writeOnWorker(*lib.db, [](DbConnection& c) { addOn(c, "a"); }));
    QVERIFY(lib.db->track("a"));
    QCOMPARE(test::connectionsTo(lib.filePath()), 1);
  }
};

QTEST_GUILESS_MAIN(WorkerWriteTest)
#include "worker_write_test.moc"
