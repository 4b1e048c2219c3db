// A settings card under the pointer: the hovered row's fill keeps to the card's rounded corners,
// at its first and its last row, in both themes.

#include <QtTest>

#include <QCoro/QCoroTask>

#include "support/qml_harness.h"

using namespace qlm;

namespace {

// Draws a card of two rows, samples one pixel at the card's corner and one inside a row, then
// hovers that row and samples again. The inner pixel must change while the corner keeps the page's
// background. Colours count as equal when each channel differs by at most 3, so 100 matches 103
// but not 104.
bool near(QColor a, QColor b) {
  return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

}  // namespace

class SettingsCardTest : public QObject {
  Q_OBJECT

 private slots:
  // The pattern matches any text, so any warning with a message fails the test.
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  void theHoverFillStaysInsideTheRoundedCorners_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QPoint>("corner");  // just inside the card's box, outside its rounded shape
    QTest::addColumn<QPoint>("inside");  // well inside the row
    for (const QString theme : {"light", "dark"}) {
      QTest::addRow("%s, first row", qPrintable(theme))
          << theme << "first" << QPoint(51, 51) << QPoint(150, 60);
      // The card spans 50 to 350 across and 50 to 178 down, so (348, 176) lies 2 px inside its
      // bottom right corner.
      QTest::addRow("%s, last row", qPrintable(theme))
          << theme << "last" << QPoint(348, 50 + 128 - 2) << QPoint(150, 50 + 128 - 10);
    }
  }
  void theHoverFillStaysInsideTheRoundedCorners() {
    QFETCH(QString, theme);
    QFETCH(QString, row);
    QFETCH(QPoint, corner);
    QFETCH(QPoint, inside);
    QmlHarness h({400, 300});
    QCoro::waitFor(h.preferences().setString("theme_mode", theme));
    QQuickItem* root = h.load(QmlHarness::mirroredPage(
        "Rectangle { anchors.fill: parent; color: Theme.background }\n"
        "SettingsCard { objectName: 'card'; x: 50; y: 50; width: 300\n"
        "  SettingsRow { objectName: 'first'; width: parent.width; title: 'One'; tappable: true }\n"
        "  SettingsRow { objectName: 'last'; width: parent.width; title: 'Two'; tappable: true } }"));
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    QQuickItem* card = QmlHarness::find(root, "card");
    // The sample points for the last row are worked out from this height.
    QCOMPARE(card->height(), 128.0);
    const QColor background = h.window()->grabWindow().pixelColor(corner);
    const QColor cardColour = h.window()->grabWindow().pixelColor(inside);

    QTest::mouseMove(h.window(), QmlHarness::centerOf(QmlHarness::find(root, row)));
    // Waiting for the fill matters: without it the corner check would pass before anything was
    // drawn.
    QTRY_VERIFY(!near(h.window()->grabWindow().pixelColor(inside), cardColour));  // the fill shows
    const QImage hovered = h.window()->grabWindow();
    QVERIFY2(near(hovered.pixelColor(corner), background),
             qPrintable(hovered.pixelColor(corner).name() + " in place of " + background.name()));
  }
};

QTEST_MAIN(SettingsCardTest)
#include "settings_card_test.moc"
