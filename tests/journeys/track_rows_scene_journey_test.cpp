// What a long Tracks list shows of the rows it builds, as the window's scene, which the software
// renderer walks whole at every frame even when only the playing row's bars moved, takes them: the
// rows in sight are drawn, and the rows the list keeps built beyond its edges and the track count
// below them are hidden, before and after a scroll. A row makes its tooltips only while the
// pointer is over them, so a row that scrolls into sight is made without popups. Any warning
// fails the journey.

#include <QtTest>

#include "core/l10n/tr.h"
#include "journey.h"
#include "stored_library.h"
#include "support/scene_nodes.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Every track row the list has built, shown or not.
QList<QQuickItem*> builtRows(QQuickItem* list) {
  QList<QQuickItem*> rows;
  auto* content = list->property("contentItem").value<QQuickItem*>();
  for (QQuickItem* child : content ? content->childItems() : QList<QQuickItem*>())
    if (child->objectName() == QLatin1String("trackRow")) rows.append(child);
  return rows;
}

// Which rows the scene holds after the last frame, by where they stand.
struct SceneLook {
  int inSight = 0, beyond = 0, nodesBeyond = 0;
  QStringList undrawn, shownBeyond;  // titles

  bool onlyRowsInSight() const { return undrawn.isEmpty() && shownBeyond.isEmpty(); }
};

SceneLook lookAt(QQuickItem* list) {
  const QRectF area = sceneRect(list);
  SceneLook look;
  for (QQuickItem* row : builtRows(list)) {
    const int nodes = sceneNodesOf(row);
    if (sceneRect(row).intersects(area)) {
      ++look.inSight;
      if (nodes == 0) look.undrawn.append(shownTitle(row));
    } else if (row->property("index").toInt() >= 0) {
      ++look.beyond;
      look.nodesBeyond += nodes;
      if (row->isVisible()) look.shownBeyond.append(shownTitle(row));
    }
  }
  if (auto* footer = list->property("footerItem").value<QQuickItem*>();
      footer && !sceneRect(footer).intersects(area) && footer->isVisible())
    look.shownBeyond.append(QStringLiteral("the track count"));
  return look;
}

// The rows in sight are in the scene and the ones beyond the list's edges are hidden, and so is the
// track count below the last row while it is out of sight, once the frames after the list's last
// move are drawn; there must be rows of each kind, or the look proves nothing.
void expectOnlyRowsInSight(WindowSession& s, QQuickItem* list) {
  SceneLook look;
  QTRY_VERIFY2_WITH_TIMEOUT((look = lookAt(list)).onlyRowsInSight(),
                            qPrintable("shown beyond the edges: " + look.shownBeyond.join(", ") +
                                       "; in sight but not drawn: " + look.undrawn.join(", ")),
                            5000);
  qInfo("%d rows in sight, %d beyond the edges with %d nodes; %d nodes in the window", look.inSight,
        look.beyond, look.nodesBeyond, sceneNodeCount(s.window()));
  QVERIFY2(look.inSight > 5 && look.beyond > 0,
           qPrintable(QStringLiteral("%1 rows in sight, %2 beyond").arg(look.inSight).arg(look.beyond)));
}

// Waits until the Tracks list shows its rows and stands still; `list` stays null when it does not.
void waitForStillRows(WindowSession& s, QQuickItem*& list) {
  QQuickItem* shown = waitForItem(s, "trackList");
  QVERIFY(shown);
  QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, numberedSong(2)) != nullptr, 10000);
  waitUntilStill(s, shown);
  list = shown;
}

// The tooltips that `item` holds, shown or not.
QList<QObject*> tooltipsIn(QQuickItem* item) {
  QList<QObject*> tips;
  for (QObject* child : item->findChildren<QObject*>())
    if (child->inherits("QQuickToolTip")) tips.append(child);
  return tips;
}

int tooltipsInRows(QQuickItem* list) {
  int count = 0;
  for (QQuickItem* row : builtRows(list)) count += int(tooltipsIn(row).size());
  return count;
}

}  // namespace

class TrackRowsSceneJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void onlyTheRowsInSightAreInTheScene() {
    storeSongs(env_.folders(), numberedSongs(60));
    WindowSession s(env_.folders());
    QQuickItem* list = nullptr;
    waitForStillRows(s, list);
    QVERIFY(list);

    // The second song plays: its row carries the bars. The rows beyond the edges are not shown.
    QQuickItem* playing = rowTitled(s, numberedSong(2));
    s.click(playing, 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(test::playbackLog(env_.folders()).contains("open " + numberedSong(2) + ".mp3"),
                             5000);
    QTRY_VERIFY(playing->property("isCurrent").toBool());
    expectOnlyRowsInSight(s, list);

    // Scrolled down and back, the rows that came into sight are drawn and those left behind are
    // hidden.
    for (const int direction : {-1, +1}) {
      for (int notch = 0; notch < 4; ++notch) {
        wheel(s, list, direction);
        QTest::qWait(30);
      }
      waitUntilStill(s, list);
      expectOnlyRowsInSight(s, list);
    }
    qInfo("the playing row: %d nodes; the next: %d", sceneNodesOf(playing),
          sceneNodesOf(rowTitled(s, numberedSong(3))));
  }

  void aRowsTooltipIsMadeOnlyWhileThePointerIsOverIt() {
    test::TempAppEnv env;
    storeSongs(env.folders(), numberedSongs(40));
    WindowSession s(env.folders());
    QQuickItem* list = nullptr;
    waitForStillRows(s, list);
    QVERIFY(list);
    QCOMPARE(tooltipsInRows(list), 0);

    // The pointer rests over a row's "More" button: its tooltip opens there, and goes with the pointer.
    QQuickItem* more = childNamed(rowTitled(s, numberedSong(2)), "trackMoreButton");
    QVERIFY(more);
    QTest::mouseMove(&s.window(), more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
    QList<QObject*> tips;
    QTRY_VERIFY_WITH_TIMEOUT((tips = tooltipsIn(more)).size() == 1 && tips[0]->property("opened").toBool(),
                             3000);
    QCOMPARE(tips[0]->property("text").toString(), qlm::tr("More"));
    QCOMPARE(tooltipsInRows(list), 1);
    QTest::mouseMove(&s.window(), sceneRect(list).center().toPoint());
    QTRY_COMPARE(tooltipsIn(more).size(), 0);
  }
};

QTEST_MAIN(TrackRowsSceneJourney)
#include "track_rows_scene_journey_test.moc"
