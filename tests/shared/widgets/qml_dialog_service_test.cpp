/*
 * Checks what a caller gets back from each kind of dialog with no window involved. A test puts a
 * QmlDialogService over a fresh DialogRequests, connects a lambda to the requested signal to play
 * the host, and then blocks in run() until the dialog's task yields its result. The lambda must be
 * connected before the dialog is asked for, since the request may be answered while the signal is
 * still being emitted.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "shared/widgets/qml_dialog_service.h"

using namespace qlm;

// Drives the dialog service as the main window's layer would: a host connected to
// DialogRequests answers each dialog (synchronously or later).
class QmlDialogServiceTest : public QObject {
  Q_OBJECT

  template <class T>
  static T run(qlm::Task<T> task) {
    // waitFor spins an event loop until the task ends, so zero timers started by a host lambda can
    // fire meanwhile. A dialog that is never answered would keep it waiting.
    return QCoro::waitFor(std::move(task));
  }

 private slots:
  // Nothing is connected to the signal, so no answer can come from outside. The service has to end
  // both tasks itself, with false for a confirm and nullopt for a prompt.
  void withoutHostEveryDialogIsDismissed() {
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    QCOMPARE(run(dialogs.confirm("Delete?", "Delete")), false);
    QCOMPARE(run(dialogs.textPrompt({"Name", "", "", "x", {}})), std::nullopt);
  }

  void confirmGivesTrueOnlyForTheConfirmButton_data() {
    QTest::addColumn<int>("choice");  // -1: dismissed
    QTest::addColumn<bool>("expected");
    QTest::newRow("confirm") << 1 << true;
    QTest::newRow("cancel") << 0 << false;
    QTest::newRow("dismissed") << -1 << false;
  }
  void confirmGivesTrueOnlyForTheConfirmButton() {
    QFETCH(int, choice);
    QFETCH(bool, expected);
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    PendingDialog* shown = nullptr;
    connect(&requests, &DialogRequests::requested, this, [&](PendingDialog* d) {
      shown = d;
      // The zero timer puts the answer off until the event loop runs, after this slot has
      // returned; choice is therefore captured by value. With d as context, the timer is dropped
      // if the dialog is destroyed first.
      QTimer::singleShot(0, d, [d, choice] { choice < 0 ? d->dismiss() : d->choose(choice); });
    });
    QCOMPARE(run(dialogs.confirm("Delete 3 songs?", "Delete", "This cannot be undone.")), expected);
    QVERIFY(shown);
  }

  void confirmShowsCancelThenDestructiveDefault() {
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    QList<AlertAction> actions;
    bool destructiveDefault = false;
    connect(&requests, &DialogRequests::requested, this, [&](PendingDialog* d) {
      actions = d->actions();
      destructiveDefault = d->defaultIsDestructive();
      QCOMPARE(d->defaultIndex(), 1);
      d->choose(d->defaultIndex());  // answered before the service awaits
    });
    QCOMPARE(run(dialogs.confirm("Delete?", "Delete")), true);
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0].label, "Cancel");
    QCOMPARE(actions[0].kindName(), "cancel");
    QCOMPARE(actions[1].kindName(), "destructive");
    QVERIFY(destructiveDefault);
  }

  void alertGivesTheChosenValue() {
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    connect(&requests, &DialogRequests::requested, this, [](PendingDialog* d) {
      QVERIFY(!d->defaultIsDestructive());
      QCOMPARE(d->defaultIndex(), 1);  // the last action that is not cancel
      // Picks an action other than the default, so the result "reset" can only come from the
      // chosen index.
      d->choose(0);
    });
    const QList<AlertAction> actions{{"Start over", "reset", AlertKind::Plain},
                                     {"Resume", "resume", AlertKind::Plain},
                                     {"Later", {}, AlertKind::Cancel}};
    QCOMPARE(run(dialogs.alert("Resume?", actions)), QVariant("reset"));
  }

  void promptValidatesAndKeepsTextAsTyped() {
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    QStringList errors;
    connect(&requests, &DialogRequests::requested, this, [&](PendingDialog* d) {
      QVERIFY(d->isPrompt());
      QCOMPARE(d->initial(), "Mix");
      QCOMPARE(d->actions()[1].label, "OK");
      // The validator returns a message for empty text, so this submit is refused: the error is
      // set and the dialog stays open for the second try, whose outer blanks must survive.
      d->submit("");
      errors << d->error();
      QVERIFY(!d->isDone());
      d->submit("  Road trip ");
      errors << d->error();
    });
    TextPrompt prompt{"New playlist", "Name", "", "Mix",
                      [](const QString& t) { return t.isEmpty() ? QString("Enter a name") : QString(); }};
    QCOMPARE(run(dialogs.textPrompt(prompt)), std::optional<QString>("  Road trip "));
    QCOMPARE(errors, QStringList({"Enter a name", "Enter a name"}));  // stays until the next submit
  }

  void promptWithoutValidatorAcceptsEmptyText() {
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    connect(&requests, &DialogRequests::requested, this, [](PendingDialog* d) { d->submit(""); });
    // An optional holding an empty string is an accepted answer, distinct from the nullopt of a
    // dismissed prompt.
    QCOMPARE(run(dialogs.textPrompt({"Rename", "", "", "", {}})), std::optional<QString>(""));
  }

  void messageCompletesWhenClosed() {
    DialogRequests requests(nullptr);
    QmlDialogService dialogs(requests);
    QString label;
    connect(&requests, &DialogRequests::requested, this, [&](PendingDialog* d) {
      label = d->actions()[0].label;
      d->choose(0);
    });
    // The task carries no value; the test passes this line only because choosing the single action
    // ends it.
    run(dialogs.message("Backup failed", "The disk is full."));
    QCOMPARE(label, "Done");
  }
};

// A core application is enough here: the tests need an event loop for timers and tasks, but no
// window.
QTEST_GUILESS_MAIN(QmlDialogServiceTest)
#include "qml_dialog_service_test.moc"
