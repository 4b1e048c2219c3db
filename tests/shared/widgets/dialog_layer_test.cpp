/*
 * Works the dialogs of DialogService as the QML DialogLayer shows them, with keys and clicks sent
 * to a window. A test gives answer a task and a callback; answer waits for the dialog, runs the
 * callback and returns what the task ended with. init makes a new harness for each test and sets
 * root and dialogs from it, and cleanup fails the test if QML gave a warning.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "core/ui/dialog_service.h"
#include "support/posted_events.h"
#include "support/qml_harness.h"

using namespace qlm;

// The dialog service shown by the real QML layer: keys, clicks and the button arrangement.
class DialogLayerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QmlHarness> h;
  DialogService* dialogs = nullptr;
  QQuickItem* root = nullptr;

  // Built outside co_await expressions: GCC 12 mishandles temporaries inside them.
  static qlm::Task<bool> cancelled(DialogService* d, TextPrompt prompt) {
    // A cancelled prompt becomes true, so an empty result of answer can only mean that the dialog
    // did not close.
    const std::optional<QString> text = co_await d->textPrompt(std::move(prompt));
    co_return !text.has_value();
  }
  static qlm::Task<bool> closed(DialogService* d, QString title, QString message) {
    // A message has no value of its own; the true after it gives answer something to wait for.
    co_await d->message(std::move(title), std::move(message));
    co_return true;
  }

  // The parameters are taken by value and so live in the coroutine's frame: both stay valid while
  // it is suspended, whatever the caller does.
  template <class T>
  static qlm::Task<> keep(qlm::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
  }

  // The dialog shown now (from open() until it has closed); null when none is.
  QObject* openDialog() {
    // The class name of a type written in QML carries a generated suffix, so only its start can be
    // compared.
    for (QObject* o : root->findChildren<QObject*>())
      if (QString(o->metaObject()->className()).startsWith("ServiceDialog") &&
          o->property("visible").toBool())
        return o;
    return nullptr;
  }

  // Runs `task` while `interact` works the window once the dialog is open; returns the result,
  // none when the dialog did not close (it is then dismissed, so the task never outlives the test).
  template <class T>
  std::optional<T> answer(qlm::Task<T> task, const std::function<void()>& interact) {
    // Shared with keep, which writes to it when the task ends; that may be after this function has
    // given up waiting.
    auto result = std::make_shared<std::optional<T>>();
    auto running = keep(std::move(task), result);
    // Waiting runs the event loop, which the QML side needs to show the dialog. After 5 seconds
    // without one there is only a warning, and the callback still runs.
    if (!QTest::qWaitFor([&] { return openDialog() != nullptr; }, 5000)) qWarning("the dialog did not open");
    interact();
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 5000)) {
      if (QObject* d = openDialog()) QMetaObject::invokeMethod(d, "dismiss");
      if (!QTest::qWaitFor([&] { return result->has_value(); }, 5000))
        qWarning("the dismissed dialog never ended");
      return std::nullopt;
    }
    return *result;
  }

  QQuickItem* buttonLabeled(const QString& label) {
    // A breadth-first walk: children go to the end of the list and the front is taken next. It
    // starts at the window's content item, so items outside root's own subtree are found too.
    QList<QQuickItem*> pending{h->window()->contentItem()};
    while (!pending.isEmpty()) {
      QQuickItem* item = pending.takeFirst();
      if (QString(item->metaObject()->className()).startsWith("AlertButton") &&
          item->property("label") == label)
        return item;
      pending += item->childItems();
    }
    return nullptr;
  }

  // sendEvent delivers the key before it returns. The event is built by hand because
  // QTest::keyClick cannot mark a key as held; no release follows.
  static void key(QQuickWindow* w, Qt::Key k, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &press);
  }

 private slots:
  void init() {
    h = std::make_unique<QmlHarness>(QSize(500, 500));
    root = h->load("import QtQuick\nimport Quilmera\nItem { anchors.fill: parent; DialogLayer {} }");
    QVERIFY(root);
    dialogs = &h->container().read(dialogServiceProvider);
  }
  void cleanup() {
    // The warnings belong to the harness, so they are read before it is reset.
    QVERIFY2(h->warnings().isEmpty(), qPrintable(h->warnings().join('\n')));
    h.reset();
  }

  void enterConfirms() {
    QCOMPARE(answer(dialogs->confirm("Delete 2 songs?", "Delete"), [&] { key(h->window(), Qt::Key_Return); }),
             true);
  }

  void heldEnterNeverConfirmsADelete() {
    const auto result = answer(dialogs->confirm("Delete?", "Delete"), [&] {
      key(h->window(), Qt::Key_Return, true);
      key(h->window(), Qt::Key_Enter, true);
      QVERIFY(test::handlePostedEvents());  // held keys must not close it, nor a turn later
      QVERIFY(openDialog());                // still open; the answer below is Escape's
      key(h->window(), Qt::Key_Escape);
    });
    // Escape gives false; had a held key confirmed, the result would be true.
    QCOMPARE(result, false);
  }

  void heldEnterClosesAMessage() {
    // The same held key that must not confirm a delete may close a message.
    const auto result =
        answer(closed(dialogs, "Saved", "All good"), [&] { key(h->window(), Qt::Key_Return, true); });
    QCOMPARE(result, true);
  }

  void escapeAndClickOutsideDismiss() {
    QCOMPARE(answer(dialogs->confirm("Delete?", "Delete"), [&] { key(h->window(), Qt::Key_Escape); }), false);
    QCOMPARE(answer(dialogs->confirm("Delete?", "Delete"),
                    [&] {
                      // The box is at most 320 wide in the middle of a 500-wide window, so it
                      // starts at x = 90 or further right and this point is outside it.
                      QTest::mouseClick(h->window(), Qt::LeftButton, {}, {5, 5});
                    }),
             false);
  }

  void buttonsSideBySideCancelFirst() {
    answer(dialogs->confirm("Delete?", "Delete"), [&] {
      QQuickItem* cancel = buttonLabeled("Cancel");
      QQuickItem* del = buttonLabeled("Delete");
      // A failed check leaves only this callback; answer then waits in vain, dismisses the dialog
      // and returns nothing.
      QVERIFY(cancel && del);
      QCOMPARE(cancel->y(), del->y());
      QVERIFY(cancel->x() < del->x());
      // The click ends the dialog; without it answer would wait its 5 seconds.
      QTest::mouseClick(h->window(), Qt::LeftButton, {}, QmlHarness::centerOf(cancel));
    });
  }

  void longLabelsStackWithTheConfirmOnTop() {
    const QString label = "Delete every one of these songs from the library";
    const auto result = answer(dialogs->confirm("Delete?", label), [&] {
      QQuickItem* cancel = buttonLabeled("Cancel");
      QQuickItem* del = buttonLabeled(label);
      QVERIFY(cancel && del);
      // A smaller y is higher up, so the confirm button stands above Cancel; equal widths show a
      // column of like buttons.
      QVERIFY(del->y() < cancel->y());
      QCOMPARE(del->width(), cancel->width());
      QTest::mouseClick(h->window(), Qt::LeftButton, {}, QmlHarness::centerOf(del));
    });
    QCOMPARE(result, true);
  }

  // Every question stands in the middle of the window, in a wide and in a narrow one, as 320
  // wide as it may be with 24 of space around it.
  void theDialogStandsInTheMiddle_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<double>("boxWidth");
    QTest::newRow("wide") << QSize(900, 600) << 320.0;
    // 300 less 24 on both sides is 252. In the wide window 900 - 48 = 852 is more than 320, so 320
    // holds.
    QTest::newRow("narrow") << QSize(300, 500) << 252.0;
  }
  void theDialogStandsInTheMiddle() {
    QFETCH(QSize, windowSize);
    QFETCH(double, boxWidth);
    h->window()->resize(windowSize);
    for (const bool prompt : {false, true}) {
      // Both helpers return Task<bool>, which lets one conditional expression choose between a
      // prompt and a message.
      auto asking = prompt ? cancelled(dialogs, TextPrompt{"Rename", "Name", "Save", "Old", {}})
                           : closed(dialogs, "Delete Playlist", "This will permanently delete this playlist");
      answer(std::move(asking), [&] {
        QQuickItem* box = QmlHarness::find(h->window()->contentItem(), "alertBox");
        QVERIFY(box);
        const QPointF middle(windowSize.width() / 2.0, windowSize.height() / 2.0);
        const auto centre = [&] {
          return box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).center();
        };
        // The position may settle only after some turns of the event loop, so the check is
        // repeated, and centre measures anew each time. Less than one unit off allows for
        // rounding.
        QTRY_VERIFY2(QLineF(centre(), middle).length() < 1.0,
                     qPrintable(QString("centre at %1, %2").arg(centre().x()).arg(centre().y())));
        QCOMPARE(box->width(), boxWidth);
        key(h->window(), Qt::Key_Escape);
      });
      // The old box must be gone before the next round, or find could return it instead of the new
      // one.
      QTRY_VERIFY(!QmlHarness::find(h->window()->contentItem(), "alertBox"));
    }
  }

  void promptReplacesTheSelectedInitialTextAndValidates() {
    // The validator returns the error to show; an empty text means that the input is accepted.
    TextPrompt prompt{"Rename", "Name", "Save", "Old name", [](const QString& t) {
                        return t.trimmed().isEmpty() ? QString("Enter a name") : QString();
                      }};
    const auto result = answer(dialogs->textPrompt(prompt), [&] {
      // One Delete empties the field only if the whole text is selected; otherwise Return would
      // accept what is left of "Old name".
      key(h->window(), Qt::Key_Delete);     // the selected initial text goes
      key(h->window(), Qt::Key_Return);     // empty: rejected, the dialog stays
      QVERIFY(test::handlePostedEvents());  // and does not close a turn later either
      QVERIFY(openDialog());
      for (const char c : QByteArray("Road trip")) QTest::keyClick(h->window(), c);
      key(h->window(), Qt::Key_Return);
    });
    // The result has two levels: the outer one says that the dialog closed, the inner one that a
    // text was given.
    QCOMPARE(result, std::optional<QString>("Road trip"));
  }

  void promptCancelGivesNoValue() {
    const auto result = answer(cancelled(dialogs, TextPrompt{"Rename", "", "", "x", {}}), [&] {
      QTest::mouseClick(h->window(), Qt::LeftButton, {}, QmlHarness::centerOf(buttonLabeled("Cancel")));
    });
    // True stands for "no text", as cancelled turns it round.
    QCOMPARE(result, true);
  }
};

QTEST_MAIN(DialogLayerTest)
#include "dialog_layer_test.moc"
