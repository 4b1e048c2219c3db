// Start-up's wait for a library file that another program (the sqlite3 shell here) holds locked.

#include <QtTest>

#include "core/db/library_lock_wait.h"
#include "support/library_fixture.h"
#include "support/run_task.h"
#include "support/sqlite_lock_holder.h"

using namespace qlm;
using Kind = qlm::test::SqliteLockHolder::Kind;

namespace {

// The wait running on the event loop; `ended` and `failure` tell how it ended.
struct Waiting {
  int told = 0;
  bool ended = false;
  std::optional<DbError> failure;
  Task<> task;

  Waiting(const QString& path, std::chrono::milliseconds limit)
      : task(run(path, LibraryWait{.limit = limit, .whileWaiting = [this] { ++told; }})) {}

  Task<> run(QString path, LibraryWait wait) {
    try {
      co_await waitForLibraryFile(path, std::move(wait));
    } catch (const DbError& e) {
      failure = e;
    }
    ended = true;
  }
};

}  // namespace

class LibraryLockWaitTest : public QObject {
  Q_OBJECT
 private slots:
  void aFreeOrMissingFileIsNotWaitedFor() {
    test::TempLibrary library;
    for (const QString& path : {library.filePath(), library.dir.filePath("none.sqlite")}) {
      Waiting waiting(path, std::chrono::seconds(30));
      QTRY_VERIFY(waiting.ended);
      QCOMPARE(waiting.told, 0);
      QVERIFY(!waiting.failure);
    }
  }

  void aLockIsToldOnceAndTheWaitEndsWhenItGoes_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("writers locked out") << Kind::writers;
    QTest::newRow("readers locked out too") << Kind::everyone;
  }
  void aLockIsToldOnceAndTheWaitEndsWhenItGoes() {
    QFETCH(Kind, kind);
    test::TempLibrary library;
    library.db.reset();  // the file as start-up finds it: nobody of ours has it open
    test::SqliteLockHolder holder(library.filePath(), kind);
    QVERIFY(holder.holding());
    Waiting waiting(library.filePath(), std::chrono::seconds(30));
    QTRY_COMPARE(waiting.told, 1);
    QTest::qWait(1500);  // more looks find it locked, and are not told again
    QCOMPARE(waiting.told, 1);
    QVERIFY(!waiting.ended);
    holder.release();
    QTRY_VERIFY_WITH_TIMEOUT(waiting.ended, 5000);
    QVERIFY(!waiting.failure);
    QCOMPARE(waiting.told, 1);
  }

  void aLockHeldPastTheLimitFailsWithTheLock() {
    test::TempLibrary library;
    library.db.reset();
    test::SqliteLockHolder holder(library.filePath(), Kind::writers);
    QVERIFY(holder.holding());
    Waiting waiting(library.filePath(), std::chrono::milliseconds(1200));
    QTRY_VERIFY_WITH_TIMEOUT(waiting.ended, 10000);
    QVERIFY(waiting.failure);
    QVERIFY2(waiting.failure->isBusy(), waiting.failure->what());
    QCOMPARE(waiting.told, 1);
  }
};

QTEST_GUILESS_MAIN(LibraryLockWaitTest)
#include "library_lock_wait_test.moc"
