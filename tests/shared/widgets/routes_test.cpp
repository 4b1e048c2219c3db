/*
 * Drives menus, dialogs and sheets with key and mouse events in small QML pages loaded by
 * QmlHarness. A test calls a function of the page to open its route, waits for the opened
 * property, and then sends input and reads geometry, pixels or focus. Input has to wait for
 * opened, because opening takes several turns of the event loop. Where the outcome of a route
 * matters, its onFinished handler pushes the value onto the page's results list, which the test
 * reads back.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "core/l10n/l10n.h"
#include "support/posted_events.h"
#include "support/qml_harness.h"

using namespace qlm;

// Menus, popovers and sheets in a window: placement, keys, dismissal.
class RoutesTest : public QObject {
  Q_OBJECT

  static QByteArray page(const QByteArray& body, bool rtl = false) {
    // Declares the results list in front of the body, so that handlers in the body can push to
    // page.results.
    return QmlHarness::mirroredPage("property var results: []\n" + body, rtl);
  }
  static QObject* child(QQuickItem* root, const char* name) { return root->findChild<QObject*>(name); }

  // Defined below the class. Its handler needs the results list from page(), so it is used only
  // inside a page built there.
  static const QByteArray menu;

 private slots:
  // Any warning, such as a QML binding error, fails the running test. The setting lasts for one
  // test function, which is why it is made in init.
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  void menuOpensBelowAButtonAndChoosesByKeyboard() {
    QmlHarness h({800, 600});
    QQuickItem* root = h.load(
        page(menu + "Rectangle { id: button; objectName: 'button'; x: 380; y: 280; width: 40; height: 30 }\n"
                    "function openMenu() { m.openAt(Kit.anchorRectOf(button)) }"));
    QMetaObject::invokeMethod(root, "openMenu");
    QObject* m = child(root, "menu");
    QTRY_VERIFY(m->property("opened").toBool());
    QCOMPARE(m->property("x").toDouble(), 380.0);
    // The button's bottom edge is at 280 + 30 = 310, and the menu leaves a gap of 6 below it.
    QCOMPARE(m->property("y").toDouble(), 316.0);
    QTest::keyClick(h.window(), Qt::Key_Up);  // from the ticked Three past the disabled Two to One
    QTest::keyClick(h.window(), Qt::Key_Return);
    QTRY_COMPARE(root->property("results").toList(), QVariantList{1});
  }

  void disabledItemsDoNotCloseEscapeGivesNothing() {
    QmlHarness h({800, 600});
    QQuickItem* root = h.load(page(menu + "function openMenu() { m.openAt(Qt.rect(100, 100, 0, 0)) }"));
    QMetaObject::invokeMethod(root, "openMenu");
    QObject* m = child(root, "menu");
    QTRY_VERIFY(m->property("opened").toBool());
    QCOMPARE(m->property("y").toDouble(), 100.0);  // a point: no gap
    // From the menu's top: 4 of inset, 32 for "One", 12 for the divider and 16 to the middle of
    // "Two", which gives y = 164.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(150, 100 + 4 + 32 + 12 + 16));  // "Two"
    QVERIFY(test::handlePostedEvents());      // the menu must not close on it, nor a turn later
    QVERIFY(m->property("opened").toBool());  // a close begins its exit at once
    QVERIFY(m->property("visible").toBool());
    QTest::keyClick(h.window(), Qt::Key_Escape);
    // Exactly one entry also shows that the click on "Two" reported nothing; the one from Escape
    // is undefined, an invalid QVariant here.
    QTRY_COMPARE(root->property("results").toList().size(), 1);
    QVERIFY(!root->property("results").toList().first().isValid());
  }

  void contextMenuNearTheCornerStaysInside() {
    QmlHarness h({800, 600});
    QQuickItem* root =
        h.load(page(menu + "function openMenu() { m.openAt(Kit.anchorAtPoint(page, 795, 595)) }"));
    QMetaObject::invokeMethod(root, "openMenu");
    QObject* m = child(root, "menu");
    QTRY_VERIFY(m->property("opened").toBool());
    const double x = m->property("x").toDouble(), y = m->property("y").toDouble();
    QCOMPARE(x + m->property("width").toDouble(), 792.0);   // left of the pointer, 8 inside
    QCOMPARE(y + m->property("height").toDouble(), 592.0);  // above it, 8 inside
    // The bottom edge alone would also fit a menu that fills the window. Starting below 300 means
    // it is less than 292 high.
    QVERIFY(y > 300);
  }

  void inArabicTheMenuEndsAtTheAnchorsRightEdge() {
    L10n::instance().load("ar");
    // The translations are shared by the whole process, so English must return even when a check
    // leaves the function early. The guard is declared before the harness and so runs after the
    // harness is destroyed.
    const auto english = qScopeGuard([] { L10n::instance().load("en"); });
    QmlHarness h({800, 600});
    QQuickItem* root =
        h.load(page(menu + "function openMenu() { m.openAt(Qt.rect(380, 280, 40, 30)) }", true));
    QMetaObject::invokeMethod(root, "openMenu");
    QObject* m = child(root, "menu");
    QTRY_VERIFY(m->property("opened").toBool());
    // The anchor spans 380 to 420. Right to left, the menu lines up with the right edge, where the
    // left-to-right menu above starts at the left one.
    QCOMPARE(m->property("x").toDouble() + m->property("width").toDouble(), 420.0);
  }

  // The menu's frosted panel is opaque: a red block under it does not tint it, in either theme,
  // and it shows the theme's menu tint over the window's background.
  void menuHidesWhatLiesUnderIt_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QColor>("expected");  // the tint at 94 % over the background
    QTest::newRow("light") << "light" << QColor(0xF6, 0xF7, 0xF8);
    QTest::newRow("dark") << "dark" << QColor(0x15, 0x16, 0x16);
  }
  void menuHidesWhatLiesUnderIt() {
    QFETCH(QString, theme);
    QFETCH(QColor, expected);
    QmlHarness h({800, 600});
    // Set and awaited before the page is loaded, so that the page is built with the theme under
    // test.
    QCoro::waitFor(h.preferences().setString("theme_mode", theme));
    QQuickItem* root =
        h.load(page("Rectangle { anchors.fill: parent; color: Theme.background }\n"
                    "Rectangle { x: 100; y: 100; width: 60; height: 200; color: 'red' }\n" +
                    menu + "function openMenu() { m.openAt(Qt.rect(90, 90, 0, 0)) }"));
    QMetaObject::invokeMethod(root, "openMenu");
    QObject* m = child(root, "menu");
    QTRY_VERIFY(m->property("opened").toBool());
    // The opened property alone is not enough for a pixel check: a panel still fading in would let
    // the red show through.
    QTRY_COMPARE(m->property("opacity").toDouble(), 1.0);
    const QImage shot = h.window()->grabWindow();
    // Allows a difference of 2 in each channel for rounding when the tint is blended.
    const auto near = [](QColor a, QColor b) {
      return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
             qAbs(a.blue() - b.blue()) <= 2;
    };
    // Between the first entry and the divider: over the red block and over the background.
    const QColor overRed = shot.pixelColor(130, 90 + 4 + 32 + 2);
    // The red block ends at x = 160, so x = 230 is clear of it. Both samples are at y = 128, and
    // the menu must be more than 140 wide to cover this one.
    const QColor overPage = shot.pixelColor(230, 90 + 4 + 32 + 2);
    QVERIFY2(near(overRed, expected), qPrintable(overRed.name()));
    QVERIFY2(near(overPage, expected), qPrintable(overPage.name()));
  }

  // A route that is fading out takes no more input: a click right after Escape reaches what lies
  // under it, for a dialog (dimmed), a sheet and a menu alike.
  void aClosingRouteLetsTheNextClickThrough_data() {
    QTest::addColumn<QByteArray>("route");
    QTest::newRow("dialog") << QByteArray(
        "QlmDialog { id: r; objectName: 'route'; Rectangle { width: 200; height: 100 } }");
    QTest::newRow("sheet") << QByteArray(
        "QlmSheet { id: r; objectName: 'route'; Rectangle { width: 10; height: 100 } }");
    // Opened with open() like the other two routes, so its place comes from anchorRect, well away
    // from the click target near the bottom left.
    QTest::newRow("menu") << QByteArray(
        "QlmMenu { id: r; objectName: 'route'; anchorRect: Qt.rect(300, 50, 0, 0); entries: [{value: 1, "
        "label: 'One'}] }");
  }
  void aClosingRouteLetsTheNextClickThrough() {
    QFETCH(QByteArray, route);
    QmlHarness h({800, 600});
    QQuickItem* root =
        h.load(page("property int clicks: 0\n"
                    "MouseArea { objectName: 'under'; x: 20; y: 500; width: 100; height: 60; onClicked: "
                    "page.clicks++ }\n" +
                    route + "\nfunction openRoute() { r.open() }"));
    QMetaObject::invokeMethod(root, "openRoute");
    QObject* r = child(root, "route");
    QTRY_VERIFY(r->property("opened").toBool());
    QTest::keyClick(h.window(), Qt::Key_Escape);
    // Proves that the click below falls within the fade. No waiting may be added between Escape
    // and the click, or the route could be gone and the test would show nothing.
    QVERIFY(r->property("visible").toBool());  // still fading out
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(70, 530));
    // Compared without retrying: mouseClick delivers its events before it returns, so the count
    // must already be right.
    QCOMPARE(root->property("clicks").toInt(), 1);
    QTRY_VERIFY(!r->property("visible").toBool());
  }

  void sheetWidthHeightAndScrolling() {
    QmlHarness h({500, 400});
    QQuickItem* root = h.load(
        page("QlmSheet { id: s; objectName: 'sheet'; maxWidth: 560; Rectangle { width: 10; height: 1000 } }\n"
             "function openSheet() { s.open() }"));
    QMetaObject::invokeMethod(root, "openSheet");
    QObject* s = child(root, "sheet");
    QTRY_VERIFY(s->property("opened").toBool());
    // The window is the limit here, not maxWidth: 500 - 48 = 452, which is below 560. The content,
    // 1000 high, is likewise held to 340.
    QCOMPARE(s->property("width").toDouble(), 452.0);
    QCOMPARE(s->property("height").toDouble(), 340.0);  // 85 % of 400
  }

  void undismissibleSheetClosesOnlyByItsButton() {
    QmlHarness h({500, 400});
    QQuickItem* root =
        h.load(page("QlmSheet { id: s; objectName: 'sheet'; barrierDismissible: false; onFinished: (v) => "
                    "page.results.push(v)\n"
                    "  SheetHeader { objectName: 'header'; width: parent.width; title: 'A very long title "
                    "that is cut before the close button' } }\n"
                    "function openSheet() { s.open() }"));
    QMetaObject::invokeMethod(root, "openSheet");
    QObject* s = child(root, "sheet");
    QTRY_VERIFY(s->property("opened").toBool());
    QTest::keyClick(h.window(), Qt::Key_Escape);
    // The point (3, 3) lies outside the sheet, on the barrier.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(test::handlePostedEvents());      // neither may close it, nor a turn later
    QVERIFY(s->property("opened").toBool());  // a close begins its exit at once
    QVERIFY(s->property("visible").toBool());
    QQuickItem* header = qobject_cast<QQuickItem*>(child(root, "header"));
    // The middle of the close button is 22 in from the header's right edge. It is mapped to the
    // scene because mouseClick takes window coordinates, and the overlong title must not cover it.
    const QPointF close = header->mapToScene(QPointF(header->width() - 22, header->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, close.toPoint());
    QTRY_COMPARE(root->property("results").toList().size(), 1);
  }

  // Tab reaches the opener, Enter opens a route, which opens a sheet; once the sheet has gone the
  // keyboard is back on the opener, and its ring shows it.
  void theKeyboardComesBackToTheControlThatOpenedTheRoutes_data() {
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QList<int>>("keys");
    // The ticked "Three" is the current entry on opening, so Up moves to "One" and Return reports
    // 1, which opens the sheet from onFinished.
    QTest::newRow("a menu's choice opens the sheet once the menu has closed")
        << QByteArray(
               "QlmMenu { id: r; objectName: 'route'; onFinished: (v) => { if (v === 1) s.open() }\n"
               "  entries: [{value: 1, label: 'One'}, {value: 3, label: 'Three', checked: true}] }\n"
               "function openRoute() { r.openAt(Kit.anchorRectOf(opener)) }")
        << QList<int>{Qt::Key_Up, Qt::Key_Return};
    // Tab focuses the button and Return taps it. One handler dismisses the dialog and opens the
    // sheet, so the two overlap, and the focus must still end on the opener rather than in the
    // vanished dialog.
    QTest::newRow("a dialog's button opens the sheet while the dialog fades")
        << QByteArray(
               "QlmDialog { id: r; objectName: 'route'\n"
               "  Pressable { width: 80; height: 40; onTapped: { r.dismiss(); s.open() } } }\n"
               "function openRoute() { r.open() }")
        << QList<int>{Qt::Key_Tab, Qt::Key_Return};
  }
  void theKeyboardComesBackToTheControlThatOpenedTheRoutes() {
    QFETCH(QByteArray, route);
    QFETCH(QList<int>, keys);
    QmlHarness h({500, 400});
    QQuickItem* root = h.load(
        page(route + "\nPressable { id: first; objectName: 'first'; x: 20; y: 20; width: 40; height: 30 }\n"
                     "Pressable { id: opener; objectName: 'opener'; x: 100; y: 20; width: 40; height: 30\n"
                     "  onTapped: page.openRoute() }\n"
                     "QlmSheet { id: s; objectName: 'sheet'; Rectangle { width: 10; height: 100 } }\n"
                     "function focusFirst() { first.forceActiveFocus() }"));
    auto* first = QmlHarness::find(root, "first");
    auto* opener = QmlHarness::find(root, "opener");
    // A control without a focusRing child counts as showing no ring.
    const auto ringShown = [](QQuickItem* item) {
      auto* ring = item->findChild<QQuickItem*>("focusRing");
      return ring && ring->isVisible();
    };
    QMetaObject::invokeMethod(root, "focusFirst");  // focus given by code shows no ring
    QVERIFY(first->hasActiveFocus());
    QVERIFY(!ringShown(first));
    QTest::keyClick(h.window(), Qt::Key_Tab);
    QVERIFY(opener->hasActiveFocus());
    QVERIFY(ringShown(opener));
    QVERIFY(!ringShown(first));

    QTest::keyClick(h.window(), Qt::Key_Return);
    // The keys below are sent without pauses, so the route must be open to receive them.
    QTRY_VERIFY(child(root, "route")->property("opened").toBool());
    QObject* sheet = child(root, "sheet");
    for (const int key : keys) QTest::keyClick(h.window(), Qt::Key(key));
    QTRY_VERIFY(sheet->property("opened").toBool());
    QVERIFY(!ringShown(opener));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    // The focus is checked only once the sheet has finished its exit, since its return is tied to
    // the sheet being gone.
    QTRY_VERIFY(!sheet->property("visible").toBool());
    QTRY_VERIFY(opener->hasActiveFocus());
    QVERIFY(ringShown(opener));
  }
};

// The tests rely on the order and flags of these entries: the click at "Two" counts one entry and
// a divider above it, and Up reaches "One" only because the ticked "Three" is current and "Two" is
// disabled.
const QByteArray RoutesTest::menu =
    "QlmMenu { id: m; objectName: 'menu'; onFinished: (v) => page.results.push(v)\n"
    "  entries: [{value: 1, label: 'One'}, {divider: true}, {value: 2, label: 'Two', enabled: false},\n"
    "            {value: 3, label: 'Three', checked: true}, {value: 4, label: 'Delete', destructive: true, "
    "icon: 'delete'}] }\n";

// Windows, key events and grabs need a GUI application, not just a core one.
QTEST_MAIN(RoutesTest)
#include "routes_test.moc"
