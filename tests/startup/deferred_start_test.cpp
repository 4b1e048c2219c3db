/*
 * Runs the deferred start with actions that write their names to a journal, then compares the
 * journal with the expected order. An action that throws must not stop the ones after it, a false
 * second argument leaves out the stray import, and unset actions are passed over.
 */
#include <QtTest>

#include "deferred_start.h"
#include "support/run_task.h"

using qlm::DeferredStartActions;

namespace {

// Actions that note their name when they run, and throw when told to.
struct Journal {
  QStringList ran;
  DeferredStartActions::Action action(const QString& name, bool fails = false) {
    // The action holds a pointer to this journal, so the journal has to outlive the run. note() is
    // the coroutine and takes its name by value, which keeps the name in the coroutine's own
    // frame.
    return [this, name, fails]() -> qlm::Task<> { return note(name, fails); };
  }
  qlm::Task<> note(QString name, bool fails) {
    // Noted before the throw, so that a failing action still shows up in `ran`.
    ran.append(name);
    if (fails) throw std::runtime_error(name.toStdString() + " broke");
    co_return;
  }
};

}  // namespace

class DeferredStartTest : public QObject {
  Q_OBJECT
 private slots:
  void runsTheThreeActionsInOrderEvenWhenSomeFail_data() {
    QTest::addColumn<QString>("failing");
    QTest::newRow("none fails") << "";
    QTest::newRow("session restore fails") << "restore";
    QTest::newRow("opening files fails") << "open";
    QTest::newRow("stray import fails") << "strays";
  }
  void runsTheThreeActionsInOrderEvenWhenSomeFail() {
    QFETCH(QString, failing);
    Journal journal;
    DeferredStartActions actions{journal.action("restore", failing == "restore"),
                                 journal.action("open", failing == "open"),
                                 journal.action("strays", failing == "strays")};
    // QtTest fails a test whose announced message does not come, so the row without a failure must
    // not announce one.
    if (!failing.isEmpty())
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("startup: .* failed: .*broke"));
    qlm::test::runTask(qlm::runDeferredStart(actions, true));
    QCOMPARE(journal.ran, (QStringList{"restore", "open", "strays"}));
  }

  void strayImportIsSkippedWhenTheRecoveryDidNotFinish() {
    Journal journal;
    DeferredStartActions actions{journal.action("restore"), journal.action("open"), journal.action("strays")};
    qlm::test::runTask(qlm::runDeferredStart(actions, false));
    QCOMPARE(journal.ran, (QStringList{"restore", "open"}));
  }

  void missingActionsAreSkipped() {
    Journal journal;
    DeferredStartActions actions;
    actions.openCommandLineFiles = journal.action("open");
    qlm::test::runTask(qlm::runDeferredStart(actions, true));
    QCOMPARE(journal.ran, QStringList{"open"});
  }
};

QTEST_GUILESS_MAIN(DeferredStartTest)
#include "deferred_start_test.moc"
