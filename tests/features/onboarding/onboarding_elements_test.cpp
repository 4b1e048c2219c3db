// The onboarding pages' building blocks in a window: the primary button's press look and action,
// Enter on a page, and the staged entrance with and without reduced animations.

#include <QSignalSpy>
#include <QtTest>

#include "core/theme/reduced_motion.h"
#include "support/qml_harness.h"

using namespace qlm;

// Each test loads a snippet of QML into a window of its own, acts on it with real input events or
// a replaced setting, and reads the result back through properties looked up by name. When a load
// fails, the harness's warnings become the failure message.
class OnboardingElementsTest : public QObject {
  Q_OBJECT

  static QQuickItem* face(QQuickItem* button) {
    // The press look is drawn on the button's first direct Rectangle child, not on the button
    // itself. The type is matched by class name, which needs no private Qt Quick header. A null
    // result is caught by the caller's check.
    for (QQuickItem* child : button->childItems())
      if (child->inherits("QQuickRectangle")) return child;
    return nullptr;
  }

 private slots:
  // Holding the mouse on a button without an action still shows the press; releasing does nothing.
  void pressLookWithAndWithoutAnAction_data() {
    QTest::addColumn<bool>("active");
    QTest::newRow("no action") << false;
    QTest::newRow("action") << true;
  }
  void pressLookWithAndWithoutAnAction() {
    QFETCH(bool, active);
    QmlHarness h;
    QQuickItem* button =
        h.load("import Quilmera\nOnboardingPrimaryButton { width: 300; label: \"Continue\"; active: " +
               QByteArray(active ? "true" : "false") + " }");
    QVERIFY2(button, qPrintable(h.warnings().join('\n')));
    // The button is known here only as a QQuickItem, so its signal is connected by name at run
    // time.
    QSignalSpy triggered(button, SIGNAL(triggered()));
    QQuickItem* look = face(button);
    QVERIFY(look);
    // Press and release are sent separately, so the held state lasts long enough to be observed.
    // Opacity and scale are polled because they needn't have reached their values when the event
    // returns.
    QTest::mousePress(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(button));
    QTRY_COMPARE(look->opacity(), 0.9);
    QTRY_COMPARE(look->scale(), 0.97);
    QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(button));
    QTRY_COMPARE(look->opacity(), 1.0);
    // Read only after the look is back to normal, when the release has been handled. Without an
    // action the count must still be 0.
    QCOMPARE(triggered.size(), active ? 1 : 0);
    QVERIFY(h.warnings().isEmpty());
  }

  // Enter and the keypad's Enter run the page's action, held-key repeats included; a page
  // without an action ignores them.
  void enterRunsThePagesAction_data() {
    QTest::addColumn<bool>("actionable");
    QTest::newRow("with an action") << true;
    QTest::newRow("without") << false;
  }
  void enterRunsThePagesAction() {
    QFETCH(bool, actionable);
    QmlHarness h;
    QQuickItem* page = h.load(
        "import Quilmera\nOnboardingPage { width: 600; height: 500; buttonLabel: \"Go\"; actionable: " +
        QByteArray(actionable ? "true" : "false") + " }");
    QVERIFY2(page, qPrintable(h.warnings().join('\n')));
    QSignalSpy triggered(page, SIGNAL(triggered()));
    // Key events go to the item with active focus, so keys sent before the page has it would be
    // lost.
    QTRY_VERIFY(page->hasActiveFocus());
    QTest::keyClick(h.window(), Qt::Key_Return);
    // The keypad's key has a code of its own, Key_Enter, where the main one sends Key_Return. The
    // page has to handle both.
    QTest::keyClick(h.window(), Qt::Key_Enter, Qt::KeypadModifier);
    // The last argument marks the event as an auto-repeat, which keyClick() can't do. sendEvent()
    // delivers it before returning, so the count can be checked straight away: Return, keypad
    // Enter and the repeat make 3.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QCoreApplication::sendEvent(h.window(), &repeat);
    QCOMPARE(triggered.size(), actionable ? 3 : 0);
  }

  // Sampled at one instant of the entrance: a later element is behind an earlier one, unless the
  // desktop asks for reduced animations, when all fade in together without moving.
  void revealStagesElementsUnlessMotionIsReduced_data() {
    QTest::addColumn<bool>("reduced");
    QTest::newRow("animations") << false;
    QTest::newRow("reduced") << true;
  }
  void revealStagesElementsUnlessMotionIsReduced() {
    QFETCH(bool, reduced);
    QmlHarness h;
    // Replaced before the QML is loaded, so the elements find this object from the start. The
    // setter takes the opposite sense: the "reduced" row passes false for "animations enabled".
    auto motion = std::make_shared<ReducedMotion>(false);
    motion->applyAnimationsEnabled(!reduced);
    h.container().override(reducedMotionProvider, motion);
    // The aliases on the root let the test reach the inner items, since QML ids can't be seen from
    // C++.
    QQuickItem* root = h.load(R"(import QtQuick
      import Quilmera
      OnboardingRevealScope { id: scope; width: 400; height: 300
        property alias early: early
        property alias late: late
        OnboardingReveal { id: early; scope: scope; delay: 0; Rectangle { width: 10; height: 10 } }
        OnboardingReveal { id: late; scope: scope; delay: 0.5; Rectangle { width: 10; height: 10 } } })");
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    auto* early = root->property("early").value<QQuickItem*>();
    auto* late = root->property("late").value<QQuickItem*>();
    QTRY_VERIFY(early->property("progress").toDouble() > 0);
    // These three readings are taken without returning to the event loop, so no animation step can
    // fall between them and they describe the same instant.
    const double earlyProgress = early->property("progress").toDouble();
    const double lateProgress = late->property("progress").toDouble();
    const double clock = root->property("clock").toDouble();
    QVERIFY2(clock > 0 && clock < 0.5, qPrintable(QString::number(clock)));
    QVERIFY(earlyProgress > 0);
    if (reduced) {
      QCOMPARE(lateProgress, earlyProgress);
      QCOMPARE(late->childItems().first()->y(), 0.0);
    } else {
      QCOMPARE(lateProgress, 0.0);
      // The offset is applied to the reveal's child, while the reveal keeps its place in the
      // layout. At progress 0 the child sits the full 18 pixels low.
      QCOMPARE(late->childItems().first()->y(), 18.0);
    }
    // The late element needs its 0.5 s delay plus 0.55 s of fading, about 1.05 s, so 3 s leaves
    // ample room.
    QTRY_COMPARE_WITH_TIMEOUT(late->property("progress").toDouble(), 1.0, 3000);
    QCOMPARE(late->childItems().first()->y(), 0.0);
  }

  void aPageRevealedBeforeShowsAtOnceAndAlonePartsShowAsTheyAre() {
    QmlHarness h;
    QQuickItem* root = h.load(R"(import QtQuick
      import Quilmera
      Item { width: 400; height: 300
        property alias shown: shown
        property alias alone: alone
        OnboardingRevealScope { id: scope; revealedBefore: true
          OnboardingReveal { id: shown; scope: scope; delay: 0.3; Rectangle { width: 10; height: 10 } } }
        OnboardingReveal { id: alone; delay: 0.3; Rectangle { width: 10; height: 10 } } })");
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    // Both have a delay of 0.3, yet they are read right after loading with no polling: a scope
    // revealed before skips the entrance, and a reveal without a scope has no clock to wait for.
    for (const char* name : {"shown", "alone"}) {
      auto* reveal = root->property(name).value<QQuickItem*>();
      QCOMPARE(reveal->property("progress").toDouble(), 1.0);
      QCOMPARE(reveal->childItems().first()->y(), 0.0);
      QCOMPARE(reveal->childItems().first()->opacity(), 1.0);
    }
  }
};

QTEST_MAIN(OnboardingElementsTest)
#include "onboarding_elements_test.moc"
