// What a long Tracks list puts in the window's scene, which the software renderer walks whole at
// every frame, even when only the playing row's bars moved: the rows in sight, and nothing of the
// rows the list keeps built beyond its edges or of the track count below them, before and after a
// scroll. Any warning fails the journey.

#include <QtTest>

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

// The rows in sight are in the scene and the ones beyond the list's edges are not, nor the track
// count below the last row while it is out of sight; there must be rows of each kind, or the look
// proves nothing.
void expectOnlyRowsInSight(WindowSession& s, QQuickItem* list) {
  s.window().grabWindow();  // a frame of the list as it stands now: its scene is what that frame drew
  const QRectF area = sceneRect(list);
  QStringList undrawn, drawnBeyond;
  int inSight = 0, beyond = 0, nodesBeyond = 0;
  for (QQuickItem* row : builtRows(list)) {
    const int nodes = sceneNodesOf(row);
    if (sceneRect(row).intersects(area)) {
      ++inSight;
      if (nodes == 0) undrawn.append(shownTitle(row));
    } else if (row->property("index").toInt() >= 0) {
      ++beyond;
      nodesBeyond += nodes;
      if (nodes > 0) drawnBeyond.append(shownTitle(row));
    }
  }
  if (auto* footer = list->property("footerItem").value<QQuickItem*>();
      footer && !sceneRect(footer).intersects(area) && sceneNodesOf(footer) > 0)
    drawnBeyond.append(QStringLiteral("the track count"));
  qInfo("%d rows in sight, %d beyond the edges with %d nodes; %d nodes in the window", inSight, beyond,
        nodesBeyond, sceneNodeCount(s.window()));
  QVERIFY2(inSight > 5 && beyond > 0,
           qPrintable(QStringLiteral("%1 rows in sight, %2 beyond").arg(inSight).arg(beyond)));
  QVERIFY2(undrawn.isEmpty(), qPrintable("in sight but not drawn: " + undrawn.join(", ")));
  QVERIFY2(drawnBeyond.isEmpty(),
           qPrintable("beyond the list's edges but in the scene: " + drawnBeyond.join(", ")));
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
    QQuickItem* list = waitForItem(s, "trackList");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, numberedSong(2)) != nullptr, 10000);
    waitUntilStill(s, list);

    // The second song plays: its row carries the bars.
    QQuickItem* playing = rowTitled(s, numberedSong(2));
    s.click(playing, 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(test::playbackLog(env_.folders()).contains("open " + numberedSong(2) + ".mp3"),
                             5000);
    QTRY_VERIFY(playing->property("isCurrent").toBool());
    expectOnlyRowsInSight(s, list);
    if (QTest::currentTestFailed()) return;
    qInfo("the playing row: %d nodes; the next: %d", sceneNodesOf(playing),
          sceneNodesOf(rowTitled(s, numberedSong(3))));

    // Scrolled down, the rows that came into sight are drawn and those left behind are not.
    for (int notch = 0; notch < 4; ++notch) {
      wheel(s, list, -1);
      QTest::qWait(30);
    }
    waitUntilStill(s, list);
    expectOnlyRowsInSight(s, list);
  }
};

QTEST_MAIN(TrackRowsSceneJourney)
#include "track_rows_scene_journey_test.moc"
