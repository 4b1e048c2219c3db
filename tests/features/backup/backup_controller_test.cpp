// The backup controller: one job at a time, what a restore does around the library, and how jobs
// end.
#include <qcoro/qcorosignal.h>
#include <QtTest>

#include "core/telemetry/analytics.h"
#include "features/backup/backup_controller.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Holds a job until the test opens it.
class Gate : public QObject {
  Q_OBJECT
 public:
  // A Qt signal is not remembered: a job must already be waiting at the gate when this is called,
  // so each test starts its job first and opens the gate afterwards.
  void open() { emit opened(); }
 signals:
  void opened();
};

// The callbacks capture `this`, so a Rig must stay where it was built. The controller is declared
// last and therefore destroyed first, while the gate and the call list its callbacks use still
// exist.
struct Rig {
  Gate gate;
  QStringList calls;
  bool holdRefused = false;
  std::optional<BackupException> restoreFails;
  RestoreSummary summary{.restoredTracks = 4, .previousTracks = 2};
  // Kept after the job has ended, so that a test can report progress late.
  ProgressFn lastProgress;
  Analytics analytics{TelemetryConfig{}};
  std::unique_ptr<BackupController> controller;

  Rig() {
    // Waits at the gate like a restore, but writes nothing to `calls`, so whatever appears there
    // during a backup came from the restore surroundings.
    BackupWork work{.createBackup = [this](QString, ProgressFn progress) -> Task<qint64> {
                      lastProgress = progress;
                      co_await qCoro(&gate, &Gate::opened);
                      co_return 12;
                    },
                    .restore = [this](QString, ProgressFn progress) -> Task<RestoreSummary> {
                      calls << "restore";
                      lastProgress = progress;
                      co_await qCoro(&gate, &Gate::opened);
                      // Thrown only after the gate opens, when the imports are already held and
                      // the player is stopped, so the controller has something to undo.
                      if (restoreFails) throw *restoreFails;
                      co_return summary;
                    }};
    // Each callback only notes its name; the order of `calls` is the order in which the controller
    // used them.
    RestoreSurroundings around{.holdImports =
                                   [this] {
                                     // Noted before the answer is given, so a refused hold shows
                                     // up in `calls` too.
                                     calls << "hold";
                                     return !holdRefused;
                                   },
                               .releaseImports = [this] { calls << "release"; },
                               .stopPlayer = [this]() -> Task<void> {
                                 calls << "stop";
                                 co_return;
                               },
                               .releaseProber = [this]() -> Task<void> {
                                 calls << "letGo";
                                 co_return;
                               },
                               .clearQueue = [this] { calls << "clearQueue"; },
                               .probeMissing = [this] { calls << "probeMissing"; }};
    controller = std::make_unique<BackupController>(std::move(work), std::move(around), analytics);
  }
};

}  // namespace

class BackupControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void oneJobAtATimeAndLateProgressIsIgnored() {
    Rig rig;
    Task<void> restoring = rig.controller->restore("/x/Backup.qlm");
    QCOMPARE(rig.controller->state().phase, BackupPhase::working);
    QCOMPARE(rig.controller->fileName(), QString("Backup.qlm"));
    // The restore is still waiting at the gate here. Were this job accepted, it would wait there
    // as well and the next line would not return, since the gate opens only further down.
    Task<void> second = rig.controller->createBackup("/x/other.qlm");
    test::runTask(std::move(second));  // dropped at once
    QCOMPARE(rig.controller->state().kind, BackupKind::restore);
    rig.lastProgress(0.4);
    QCOMPARE(rig.controller->progress(), 0.4);
    rig.controller->reset();  // ignored while working
    QCOMPARE(rig.controller->state().phase, BackupPhase::working);

    rig.gate.open();
    test::runTask(std::move(restoring));
    QCOMPARE(rig.controller->state().phase, BackupPhase::done);
    QCOMPARE(rig.controller->restoredTracks(), 4);
    // Imports are held before anything is disturbed and released as soon as the restore is over.
    // The queue is cleared because the default summary has previousTracks = 2, so a library was
    // replaced.
    QCOMPARE(rig.calls,
             (QStringList{"hold", "stop", "letGo", "restore", "release", "clearQueue", "probeMissing"}));
    // A report that comes after the end must not move the bar: it stays at 0.4, the last value
    // taken while working.
    rig.lastProgress(0.9);
    QCOMPARE(rig.controller->progress(), 0.4);
    rig.controller->reset();
    QCOMPARE(rig.controller->state(), BackupState{});
  }

  void aRestoreWhileAScanRunsFailsBeforeTouchingThePlayer() {
    Rig rig;
    rig.holdRefused = true;
    // The gate stays closed: with the hold refused, the restore work never starts, so the task
    // ends by itself.
    test::runTask(rig.controller->restore("/x/b.qlm"));
    QCOMPARE(rig.controller->state().phase, BackupPhase::failed);
    QCOMPARE(rig.controller->errorName(), QString("importRunning"));
    // There is no "release", because nothing was held.
    QCOMPARE(rig.calls, QStringList{"hold"});
  }

  void aFailedRestoreReleasesImportsAndKeepsTheQueue() {
    Rig rig;
    rig.restoreFails = BackupException(BackupError::noSpace, "full");
    Task<void> restoring = rig.controller->restore("/x/b.qlm");
    rig.gate.open();
    test::runTask(std::move(restoring));
    QCOMPARE(rig.controller->errorName(), QString("noSpace"));
    // "release" follows even though the restore threw; without it imports would stay held.
    // "clearQueue" and "probeMissing" belong to a successful restore only.
    QCOMPARE(rig.calls, (QStringList{"hold", "stop", "letGo", "restore", "release"}));
  }

  void aRestoreIntoAnEmptyLibraryKeepsTheQueue() {
    Rig rig;
    // With previousTracks = 0 no old track can be in the queue on account of the replaced library,
    // so clearing is skipped, while missing files are still probed.
    rig.summary = RestoreSummary{.restoredTracks = 3, .previousTracks = 0};
    Task<void> restoring = rig.controller->restore("/x/b.qlm");
    rig.gate.open();
    test::runTask(std::move(restoring));
    QVERIFY(!rig.calls.contains("clearQueue"));
    QVERIFY(rig.calls.contains("probeMissing"));
  }

  void aBackupEndsWithItsTrackCount() {
    Rig rig;
    Task<void> writing = rig.controller->createBackup("/x/b.qlm");
    rig.gate.open();
    test::runTask(std::move(writing));
    QCOMPARE(rig.controller->state().phase, BackupPhase::done);
    // The 12 is what the fake backup returned through the gate.
    QCOMPARE(rig.controller->tracks(), 12);
    QVERIFY(rig.calls.isEmpty());
  }

  void theSourceOfARestoreIsNamedByItsExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("from");
    QTest::newRow("qlm") << "/a/b.qlm"
                         << "qlm";
    QTest::newRow("upper case") << "/a/b.QLM"
                                << "qlm";
    QTest::newRow("older desktop") << "/a/b.qlmbackup"
                                   << "old_desktop";
    // A file merely called "qlm" has no extension, so it counts as the older kind just as
    // "qlmbackup" does.
    QTest::newRow("no extension") << "/a/qlm"
                                  << "old_desktop";
  }
  void theSourceOfARestoreIsNamedByItsExtension() {
    QFETCH(QString, path);
    QFETCH(QString, from);
    QCOMPARE(restoredFrom(path), from);
  }
};

QTEST_GUILESS_MAIN(BackupControllerTest)
#include "backup_controller_test.moc"
