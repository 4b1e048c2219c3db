// Following the playing song in a long Tracks list. With the list at its end, ten songs that sort
// first are dropped on the window, so every row the list had moves down by ten; from then on the
// list brings each song played by a click or by the next-track key into sight, wherever the list
// stands, and never leaves its area blank. Any warning fails the journey.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "journey.h"
#include "stored_library.h"
#include "support/audio_fixtures.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

constexpr int kLibrarySongs = 40;
constexpr int kDroppedSongs = 10;

QString songName(int i) { return QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0')); }
QString droppedName(int i) { return QStringLiteral("Aria %1").arg(i, 2, 10, QLatin1Char('0')); }

// Songs of those names in `dir`, all one tone (hard links: no copies, no encoding per song).
void linkTone(const QString& tone, const QString& dir, const QStringList& names) {
  QVERIFY(QDir().mkpath(dir));
  for (const QString& name : names) {
    const QString song = dir + "/" + name + ".mp3";
    QCOMPARE(::link(QFile::encodeName(tone).constData(), QFile::encodeName(song).constData()), 0);
  }
}

// The library of "Song 01" .. "Song 40" before the start, and "Aria 01" .. "Aria 10" to drop.
void makeSongs(const AppFolders& folders, const QString& dropDir) {
  QStringList library, dropped;
  for (int i = 1; i <= kLibrarySongs; ++i) library.append(songName(i));
  for (int i = 1; i <= kDroppedSongs; ++i) dropped.append(droppedName(i));
  storeSongs(folders, library);
  const QString tone = folders.localDataDir() + "/tone.mp3";  // outside the song folder: no stray song
  QVERIFY(test::makeAudioFile(tone, 30));
  linkTone(tone, dropDir, dropped);
  QVERIFY(QFile::remove(tone));
}

bool opened(const AppFolders& folders, const QString& song) {
  return test::playbackLog(folders).contains("open " + song + ".mp3");
}

// The titles of the shown rows with the hover fill, and of the row under `pointer`.
struct Hover {
  QStringList filled;
  QString under;
  QString line() const { return "filled: " + filled.join(", ") + "; under the pointer: " + under; }
};

Hover hoverOf(WindowSession& s, QPointF pointer) {
  Hover hover;
  for (QQuickItem* row : s.all("trackRow")) {
    if (!row->isVisible()) continue;
    const auto* fill = row->findChild<QQuickItem*>("trackRowHighlight");
    if (fill && fill->property("color").value<QColor>().alpha() > 0) hover.filled << shownTitle(row);
    if (sceneRect(row).contains(pointer)) hover.under = shownTitle(row);
  }
  return hover;
}

}  // namespace

class FollowTrackJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir drop_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void thePlayingRowStaysInSightAfterSongsArriveAbove() {
    makeSongs(env_.folders(), drop_.path());
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    QQuickItem* list = test::waitForItem(s, "trackList");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, songName(1)) != nullptr, 10000);

    // At the end of the list, ten songs that sort first arrive: the rows in sight keep their place.
    wheelUntilShown(s, list, songName(kLibrarySongs), -1);
    test::dropPaths(s.window(), {drop_.path()});
    QTRY_VERIFY_WITH_TIMEOUT(test::showsText(s, QStringLiteral("Total Tracks: 50")), 20000);
    QVERIFY(whollyInside(rowTitled(s, songName(kLibrarySongs)), list));

    // The first new song, clicked at the top, plays; back at the end, the next-track key plays the
    // second, and the list brings it into sight.
    wheelUntilShown(s, list, droppedName(1), +1);
    s.click(rowTitled(s, droppedName(1)), 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(opened(env_.folders(), droppedName(1)), 5000);
    wheelUntilShown(s, list, songName(kLibrarySongs), -1);
    test::pressKey(s, Qt::Key_Right, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(opened(env_.folders(), droppedName(2)), 5000);
    waitUntilStill(s, list);
    QVERIFY2(whollyInside(rowTitled(s, droppedName(2)), list), qPrintable("in sight: " + sightLine(s, list)));
    QVERIFY2(drawnIn(s.window(), rowTitled(s, droppedName(2))), "the list area is blank");
    test::shoot(s.window(), "follow-after-import");

    // The one but last song, clicked at the end, plays; from the top, the next-track key plays the
    // last one, and the list goes to its end with its rows drawn.
    wheelUntilShown(s, list, songName(kLibrarySongs - 1), -1);
    s.click(rowTitled(s, songName(kLibrarySongs - 1)), 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(opened(env_.folders(), songName(kLibrarySongs - 1)), 5000);
    wheelUntilShown(s, list, droppedName(1), +1);
    // The pointer rests over the list meanwhile: the row that the list brings under it takes the
    // hover fill, and the row that was under it loses it.
    const QPointF pointer = sceneRect(list).center();
    QTest::mouseMove(&s.window(), pointer.toPoint());
    QTRY_COMPARE(hoverOf(s, pointer).filled, QStringList{hoverOf(s, pointer).under});
    const QString hoveredFirst = hoverOf(s, pointer).under;
    test::pressKey(s, Qt::Key_Right, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(opened(env_.folders(), songName(kLibrarySongs)), 5000);
    waitUntilStill(s, list);
    QVERIFY2(whollyInside(rowTitled(s, songName(kLibrarySongs)), list),
             qPrintable("in sight: " + sightLine(s, list)));
    QVERIFY2(drawnIn(s.window(), rowTitled(s, songName(kLibrarySongs))), "the list area is blank");
    const Hover hover = hoverOf(s, pointer);
    QVERIFY2(hover.under.startsWith("Song ") && hover.filled == QStringList{hover.under} &&
                 hover.under != hoveredFirst,
             qPrintable(hover.line()));
    test::shoot(s.window(), "follow-to-the-end");
  }
};

QTEST_MAIN(FollowTrackJourney)
#include "follow_track_journey_test.moc"
