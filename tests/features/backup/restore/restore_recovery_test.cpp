/*
 * Checks finishUnfinishedRestore, which at a start settles a restore that was cut off. The Library
 * fixture lays out songs, set-aside songs and a journal, and finish() runs the recovery. The
 * outcome hangs on the journal and on whether the database holds an event with the journal's
 * commit id: with it the new songs stay, without it the previous ones come back. A false result
 * means that something was left in place.
 */
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/library_event_queries.h"
#include "core/storage/app_storage.h"
#include "features/backup/restore/restore_recovery.h"
#include "support/run_task.h"
#include "support/temp_app_env.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // QVERIFY returns from this helper only: the test is marked as failed but carries on without the
  // file.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList namesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A library with a song folder and a restore folder, as a crash in the middle of a restore leaves
// them: the previous songs set aside in "replaced", some new songs already moved in.
class Library {
 public:
  Library()
      : storage_(qlm::AppStorage::open(env_.folders())),
        database_(qlm::openAppRealm(env_.folders().supportDir())) {}

  QString songs() const { return storage_->songsDir(); }
  QString restore() const { return storage_->incoming("restore"); }
  QString replaced() const { return restore() + "/replaced"; }
  QString journal() const { return restore() + "/unfinished.json"; }

  void setJournal(const QByteArray& json) { writeFile(journal(), json); }
  void addCommitMarker(const QString& id) {
    database_->write("marker", [&] {
      // Only the id ties the event to a journal, so it must equal the journal's "commit" text; the
      // count of 0 stands for no songs.
      qlm::LibraryEvent marker = qlm::libraryEvent("import", 0);
      marker.id = id;
      qlm::library_event_queries::insert(database_->connection(), marker);
    });
  }
  bool finish() { return qlm::test::runTask(qlm::finishUnfinishedRestore(*storage_, *database_)); }

 private:
  // Declared first because the storage and the database are opened in its folders. Members are
  // destroyed in reverse order, so both are released before the environment goes.
  qlm::test::TempAppEnv env_;
  std::shared_ptr<qlm::AppStorage> storage_;
  std::shared_ptr<qlm::LibraryDatabase> database_;
};

// The same id is spelled out again in the test that adds the commit marker, and the two have to
// stay equal.
const QByteArray kJournal = R"({"commit":"c0ffee00-0000-4000-8000-000000000001","movingIn":["new.mp3"]})";

}  // namespace

class RestoreRecoveryTest : public QObject {
  Q_OBJECT
 private slots:
  // A restore killed before its swap left what it unpacked: without a journal it holds no library
  // state, and it goes at the next start instead of taking room until the next restore.
  void withoutAJournalOnlyWhatARestoreUnpackedGoes() {
    Library library;
    writeFile(library.restore() + "/songs/unpacked.mp3", "x");
    writeFile(library.restore() + "/rest/default.realm.part", "x");
    writeFile(library.songs() + "/a.mp3", "a");
    QVERIFY(library.finish());
    QVERIFY(!QFileInfo::exists(library.restore()));
    QCOMPARE(namesIn(library.songs()), QStringList{"a.mp3"});
  }

  void anUnreadableJournalChangesNothing() {
    // Valid JSON, but the 5 among the names makes the journal unreadable as a whole. Which songs
    // are new is then unknown, so nothing may be moved or deleted.
    const QByteArray journal = R"({"commit":"c","movingIn":["new.mp3",5]})";
    Library library;
    library.setJournal(journal);
    writeFile(library.songs() + "/new.mp3", "new");
    writeFile(library.replaced() + "/old.mp3", "old");
    QVERIFY(!library.finish());
    QCOMPARE(namesIn(library.songs()), QStringList{"new.mp3"});
    QCOMPARE(namesIn(library.replaced()), QStringList{"old.mp3"});
    QCOMPARE(readFile(library.journal()), journal);
  }

  void withoutTheCommitMarkerTheSwapIsUndone() {
    Library library;
    library.setJournal(kJournal);
    writeFile(library.songs() + "/new.mp3", "new");
    writeFile(library.replaced() + "/old.mp3", "old");
    QVERIFY(library.finish());
    // "new.mp3" is named in movingIn and is removed, while "old.mp3" returns from the "replaced"
    // folder.
    QCOMPARE(namesIn(library.songs()), QStringList{"old.mp3"});
    QCOMPARE(readFile(library.songs() + "/old.mp3"), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(library.restore()));
  }

  void aSetAsideSongWhoseNameIsTakenStaysAside() {
    Library library;
    // With no names in movingIn, the "taken.mp3" in the song folder did not come from this
    // restore, so it may not be removed to make room for the previous one.
    library.setJournal(R"({"commit":"c","movingIn":[]})");
    writeFile(library.songs() + "/taken.mp3", "someone else");
    writeFile(library.replaced() + "/taken.mp3", "previous");
    // Has to stand before the call that warns. The test also fails if no such warning comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not put"));
    QVERIFY(!library.finish());
    QCOMPARE(readFile(library.replaced() + "/taken.mp3"), QByteArray("previous"));
    QVERIFY(QFileInfo::exists(library.journal()));  // the next start tries again
  }

  void withTheCommitMarkerOnlyTheRestoreFolderGoes() {
    Library library;
    library.setJournal(kJournal);
    library.addCommitMarker("c0ffee00-0000-4000-8000-000000000001");
    writeFile(library.songs() + "/new.mp3", "new");
    // Once the restore is committed the set-aside song is no longer needed, and it goes with the
    // restore folder.
    writeFile(library.replaced() + "/old.mp3", "old");
    QVERIFY(library.finish());
    QCOMPARE(namesIn(library.songs()), QStringList{"new.mp3"});
    QVERIFY(!QFileInfo::exists(library.restore()));
  }
};

QTEST_GUILESS_MAIN(RestoreRecoveryTest)
#include "restore_recovery_test.moc"
