// Following the playing song in a long Tracks list. With the list at its end, ten songs that sort
// first are dropped on the window, so every row the list had moves down by ten; from then on the
// list brings each song played by a click or by the next-track key into sight, wherever the list
// stands, and never leaves its area blank. Any warning fails the journey.

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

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
  QVERIFY(QDir().mkpath(folders.localDataDir()));
  const QString tone = folders.localDataDir() + "/tone.mp3";  // outside the song folder: no stray song
  QVERIFY(test::makeAudioFile(tone, 30));
  QStringList library, dropped;
  for (int i = 1; i <= kLibrarySongs; ++i) library.append(songName(i));
  for (int i = 1; i <= kDroppedSongs; ++i) dropped.append(droppedName(i));
  linkTone(tone, folders.localDataDir() + "/songs", library);
  linkTone(tone, dropDir, dropped);
  QVERIFY(QFile::remove(tone));
  auto db = openAppRealm(folders.supportDir());
  db->write(QStringLiteral("test library"), [&] {
    for (int i = 1; i <= kLibrarySongs; ++i) {
      Track t;
      t.id = QStringLiteral("track-%1").arg(i);
      t.title = songName(i);
      t.artist = "Mira Solenne";
      t.album = "Cinder";
      t.filePath = "/songs/" + t.title + ".mp3";
      t.durationMs = 30'000;
      t.addedAt = 1'700'000'000 + i;
      track_queries::insert(db->connection(), t);
    }
  });
}

// The title a track row shows.
QString shownTitle(QQuickItem* row) {
  for (QQuickItem* title : row->findChildren<QQuickItem*>(QStringLiteral("rowTitle")))
    return title->property("text").toString();
  return {};
}

// The visible track row that shows `title`.
QQuickItem* rowTitled(WindowSession& s, const QString& title) {
  for (QQuickItem* row : s.all("trackRow"))
    if (shownTitle(row) == title) return row;
  return nullptr;
}

bool whollyInside(const QQuickItem* row, const QQuickItem* list) {
  if (!row) return false;
  const QRectF r = test::sceneRect(row), area = test::sceneRect(list);
  return r.top() >= area.top() - 0.5 && r.bottom() <= area.bottom() + 0.5;
}

// Whether the window's picture shows something in `item`'s place: pixels that stand out from the
// colour most of its place has (a list scrolled off its rows shows only its background there,
// though its rows still stand in place as items).
bool drawnIn(QQuickWindow& window, const QQuickItem* item) {
  if (!item) return false;
  const QImage picture = window.grabWindow();
  const qreal scale = picture.width() / qreal(window.width());
  const QRect area = QRectF(test::sceneRect(item).topLeft() * scale, test::sceneRect(item).size() * scale)
                         .toAlignedRect()
                         .intersected(picture.rect());
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), background = it.key();
  int standingOut = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const QRgb c = it.key();
    const int distance = qAbs(qRed(c) - qRed(background)) + qAbs(qGreen(c) - qGreen(background)) +
                         qAbs(qBlue(c) - qBlue(background));
    if (distance > 90) standingOut += it.value();
  }
  return standingOut > 100;
}

// The titles in sight from top to bottom, for failure messages and for seeing that the list stands.
QString sightLine(WindowSession& s, const QQuickItem* list) {
  QMap<qreal, QString> rows;
  const QRectF area = test::sceneRect(list);
  for (QQuickItem* row : s.all("trackRow"))
    if (test::sceneRect(row).intersects(area)) rows.insert(test::sceneRect(row).top(), shownTitle(row));
  return QStringList(rows.values()).join(", ");
}

// One notch of the mouse wheel over the list: up (+1) or down (-1). A list takes the speed of its
// scroll from the time between notches, so each carries the time it is sent at, as a real one does.
void wheel(WindowSession& s, const QQuickItem* list, int direction) {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const QPointF at = test::sceneRect(list).center();
  QWheelEvent event(at, s.window().mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  event.setTimestamp(ulong(1000 + clock.elapsed()));
  QCoreApplication::sendEvent(&s.window(), &event);
}

// Waits until the rows in sight stay the same for longer than the list takes to scroll to a row.
void waitUntilStill(WindowSession& s, const QQuickItem* list) {
  QString last;
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        QTest::qWait(400);
        const QString now = sightLine(s, list);
        return std::exchange(last, now) == now;
      }(),
      10000);
}

// Turns the wheel until the row titled `edge` stands wholly in the list, then waits until the
// list stands still.
void wheelUntilShown(WindowSession& s, const QQuickItem* list, const QString& edge, int direction) {
  for (int notch = 0; notch < 200 && !whollyInside(rowTitled(s, edge), list); ++notch) {
    wheel(s, list, direction);
    QTest::qWait(30);
  }
  waitUntilStill(s, list);
  QVERIFY2(whollyInside(rowTitled(s, edge), list), qPrintable("in sight: " + sightLine(s, list)));
}

bool opened(const AppFolders& folders, const QString& song) {
  return test::playbackLog(folders).contains("open " + song + ".mp3");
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
    test::pressKey(s, Qt::Key_Right, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(opened(env_.folders(), songName(kLibrarySongs)), 5000);
    waitUntilStill(s, list);
    QVERIFY2(whollyInside(rowTitled(s, songName(kLibrarySongs)), list),
             qPrintable("in sight: " + sightLine(s, list)));
    QVERIFY2(drawnIn(s.window(), rowTitled(s, songName(kLibrarySongs))), "the list area is blank");
    test::shoot(s.window(), "follow-to-the-end");
  }
};

QTEST_MAIN(FollowTrackJourney)
#include "follow_track_journey_test.moc"
