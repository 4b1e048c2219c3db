// The queue panel after its rows change under it: a long queue scrolled down and then cleared with
// "Clear All" shows its one remaining row, the playing song, at the top of the list, drawn there,
// with no empty space above it. Any warning fails the journey.

#include <QtTest>

#include "core/l10n/tr.h"
#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

QString songName(int i) { return QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0')); }

// Where the queue's first row stands below the list's top: the list's top margin.
constexpr double kListTopMargin = 6;

}  // namespace

class QueuePanelJourney : public QObject {
  Q_OBJECT

 private slots:
  void init() { test::failOnAnyWarning(); }

  // The playing song first, where the clearing keeps the current row's index, and further down,
  // where the current row moves up to the first place.
  void aClearedQueueShowsItsRowAtTheTop_data() {
    QTest::addColumn<int>("playing");
    QTest::newRow("the first song") << 1;
    QTest::newRow("the eighth song") << 8;
  }
  void aClearedQueueShowsItsRowAtTheTop() {
    QFETCH(int, playing);
    test::TempAppEnv env;
    QStringList titles;
    for (int i = 1; i <= 30; ++i) titles.append(songName(i));
    storeSongs(env.folders(), titles);
    WindowSession s(env.folders());

    // A song of the Tracks list plays: the queue holds all thirty.
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, songName(playing)) != nullptr, 10000);
    s.clickWhenStill(rowTitled(s, songName(playing)));
    QTRY_VERIFY_WITH_TIMEOUT(playbackLog(env.folders()).contains("open " + songName(playing) + ".mp3"), 5000);
    s.clickWhenStill(waitForItem(s, "miniPlayer"));
    clickOn(s, "queueButton");
    QQuickItem* list = waitForItem(s, "queueList");
    QVERIFY(list);
    const QString currentRow = QStringLiteral("queueRow%1").arg(playing - 1);
    QTRY_VERIFY(s.find(currentRow) != nullptr);
    s.waitUntilStill(s.find(currentRow));

    // Scrolled down by the wheel, then cleared.
    const double openedAt = sceneRect(s.find(currentRow)).top();
    for (int notch = 0; notch < 6; ++notch) {
      wheel(s, list, -1);
      QTest::qWait(30);
    }
    QTRY_VERIFY(s.find(currentRow) == nullptr || sceneRect(s.find(currentRow)).top() < openedAt - 100);
    clickOn(s, "queueClearAll");
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY((confirm = s.typed("AlertButton", "label", qlm::tr("Clear All"))) != nullptr);
    s.clickWhenStill(confirm);
    QTRY_VERIFY_WITH_TIMEOUT(showsText(s, qlm::tr("Queue cleared")), 5000);

    // One row is left, the playing song, at the list's top.
    QTRY_VERIFY(s.find("queueRow1") == nullptr);
    QQuickItem* row = waitForItem(s, "queueRow0");
    QVERIFY(row);
    QTRY_COMPARE(textIn(row), songName(playing));
    s.waitUntilStill(row);
    QTRY_COMPARE(sceneRect(row).top(), sceneRect(list).top() + kListTopMargin);
    QVERIFY2(drawnIn(s.window(), row), "the remaining row is not drawn where it stands");
  }

  // Songs that change while the panel is hidden: the mini player names the song that plays, and
  // the panel, opened then, marks its row alone, as it marked the first one.
  void theMarkFollowsSongsThatChangedWhileThePanelWasHidden() {
    test::TempAppEnv env;
    QStringList titles;
    for (int i = 1; i <= 8; ++i) titles.append(songName(i));
    storeSongs(env.folders(), titles);
    WindowSession s(env.folders());

    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, songName(2)) != nullptr, 10000);
    s.clickWhenStill(rowTitled(s, songName(2)));
    QTRY_VERIFY_WITH_TIMEOUT(playbackLog(env.folders()).contains("open " + songName(2) + ".mp3"), 5000);
    for (const int next : {3, 4}) {
      pressKey(s, Qt::Key_Right, Qt::ControlModifier);
      QTRY_VERIFY_WITH_TIMEOUT(playbackLog(env.folders()).contains("open " + songName(next) + ".mp3"), 5000);
    }
    QQuickItem* mini = waitForItem(s, "miniPlayer");
    QTRY_VERIFY(textIn(mini).contains(songName(4)));

    s.clickWhenStill(mini);
    clickOn(s, "queueButton");
    QTRY_VERIFY(s.find("queueRow5") != nullptr);
    s.waitUntilStill(s.find("queueRow5"));
    // The colour of each row's blank start, before its remove button.
    auto shade = [&](int row) {
      const QRectF area = sceneRect(s.find(QStringLiteral("queueRow%1").arg(row)));
      return pictureOf(s, QRectF(area.left() + 4, area.top() + 20, 8, 8)).pixel(4, 4);
    };
    QCOMPARE(QColor(shade(1)), QColor(shade(2)));  // the first song played and the one after it
    QCOMPARE(QColor(shade(1)), QColor(shade(5)));
    QVERIFY2(shade(3) != shade(1), "the playing song's row is not marked");
  }
};

QTEST_MAIN(QueuePanelJourney)
#include "queue_panel_journey_test.moc"
