// The repeat menu of the now-playing screen after each choice: opened again, it ticks the mode
// chosen, and its one highlighted entry, the one that has the keyboard focus, is that same entry,
// as the window's picture shows it. Any warning fails the journey.

#include <QtTest>

#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// The repeat menu's values: off, all, one.
const QStringList kModes{"0", "1", "2"};

// The mean colour of `area` in the window's picture, its three channels summed apart.
QColor meanColour(WindowSession& s, const QRectF& area) {
  const QImage picture = pictureOf(s, area);
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
  }
  const double n = std::max(1, picture.width() * picture.height());
  return QColor(int(r / n), int(g / n), int(b / n));
}

// Whether the entry's row is drawn highlighted: its rounded highlight, 4 px in from the menu's
// side, stands out from the menu's own fill beside it.
bool drawnHighlighted(WindowSession& s, QQuickItem* entry) {
  const QRectF row = sceneRect(entry);
  const double middle = row.center().y();
  const QColor inside = meanColour(s, QRectF(row.left() + 6, middle - 4, 4, 8));
  const QColor beside = meanColour(s, QRectF(row.left(), middle - 4, 3, 8));
  return qAbs(inside.red() - beside.red()) + qAbs(inside.green() - beside.green()) +
             qAbs(inside.blue() - beside.blue()) >
         12;
}

bool ticked(QQuickItem* entry) {
  return firstInside(entry, [](const QQuickItem* item) {
           return item->property("asset").toString() == "check";
         }) != nullptr;
}

// What the open repeat menu shows: the ticked entries and the highlighted ones, by value.
QString shownMarks(WindowSession& s) {
  QStringList tickedModes, highlighted;
  for (const QString& mode : kModes) {
    QQuickItem* entry = s.menuEntry(mode);
    if (!entry) return "no entry " + mode;
    if (ticked(entry)) tickedModes.append(mode);
    if (drawnHighlighted(s, entry)) highlighted.append(mode);
  }
  return "ticked " + tickedModes.join(',') + ", highlighted " + highlighted.join(',');
}

void openRepeatMenu(WindowSession& s) {
  clickOn(s, "repeatButton");
  QQuickItem* last = nullptr;
  QTRY_VERIFY((last = s.menuEntry(kModes.last())) != nullptr);
  s.waitUntilStill(last);
}

}  // namespace

class RepeatMenuJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void theHighlightFollowsTheTickedMode() {
    storeSongs(env_.folders(), {"Song 01"});
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, "Song 01") != nullptr, 10000);
    s.clickWhenStill(rowTitled(s, "Song 01"));
    s.clickWhenStill(waitForItem(s, "miniPlayer"));

    openRepeatMenu(s);
    QCOMPARE(shownMarks(s), QString("ticked 0, highlighted 0"));
    for (const QString& mode : {QString("2"), QString("1"), QString("0"), QString("2")}) {
      s.clickWhenStill(s.menuEntry(mode));
      QTRY_VERIFY(s.menuEntry(mode) == nullptr);
      openRepeatMenu(s);
      QTRY_COMPARE(shownMarks(s), "ticked " + mode + ", highlighted " + mode);
    }
    pressKey(s, Qt::Key_Escape);
    QTRY_VERIFY(s.menuEntry(kModes.last()) == nullptr);
  }
};

QTEST_MAIN(RepeatMenuJourney)
#include "repeat_menu_journey_test.moc"
