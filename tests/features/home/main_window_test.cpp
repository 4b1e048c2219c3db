// The main window as a user meets it: the real start-up in a window of its own, a folder of
// generated songs dropped on it, a click on a track, a counted listen, the next-track shortcut,
// the now-playing screen with its cover, a queue reorder, search and sort, and a restart that
// brings the session back paused. Checked against the database, the queue, the playback log and
// the rows on screen; any warning (a QML component that fails, a broken binding) fails the test.

#include <sqlite3.h>
#include <QJsonObject>
#include <QWheelEvent>
#include <QtTest>

#include "core/db/track_repository.h"
#include "core/l10n/tr.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "features/library/library_tracks.h"
#include "features/library/track_sort_controller.h"
#include "features/player/player_state.h"
#include "features/queue/queue_panel_model.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "support/audio_fixtures.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

// Four songs; the second and third have covers that are not square.
void makeMusic(const QString& dir) {
  const QString cover2 = test::writeGradientCover(dir + "/c2.png", {600, 360}, "#3bb58a", "#f2c94c");
  const QString cover3 = test::writeGradientCover(dir + "/c3.png", {360, 600}, "#e0517a", "#2a1d6e");
  for (int i = 1; i <= 4; ++i) {
    QJsonObject tags{{"title", QString("Track %1").arg(i)},
                     {"artist", i % 2 ? "Mira Solenne" : "The Quiet Fields"},
                     {"album", i % 2 ? "Aurora" : "Basalt"}};
    if (i == 2) tags["cover"] = cover2;
    if (i == 3) tags["cover"] = cover3;
    QVERIFY(test::makeAudioFile(QString("%1/Track %2.mp3").arg(dir).arg(i), 4 + i, tags));
  }
  QFile::remove(cover2);
  QFile::remove(cover3);
}

QStringList titlesOf(const QueueState& state) {
  QStringList titles;
  for (const QueueItem& item : state.items) titles.append(item.title());
  return titles;
}

QStringList rowTitles(WindowSession& s) {
  QStringList titles;
  for (int i = 0; QQuickItem* row = s.row(i); ++i) titles.append(row->property("title").toString());
  return titles;
}

QRectF sceneRect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir music_;
  QStringList queueOrder_;
  QString currentId_;

 private slots:
  // Any warning but the font's note about a script it has no tables for (the settings' texts).
  void init() {
    QTest::failOnWarning(QRegularExpression("^(?!\\s*OpenType support missing for \"Roboto\")"));
  }

  void dropClickPlayAndCount() {
    makeMusic(music_.path());
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    test::shoot(s.window(), "empty");

    test::dropPaths(s.window(), {music_.path()});
    LibraryTracks& all = s.c().read(allTracksProvider);
    QTRY_COMPARE_WITH_TIMEOUT(all.count(), 4, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 4, 5000);
    QCOMPARE(rowTitles(s), QStringList({"Track 1", "Track 2", "Track 3", "Track 4"}));
    test::shoot(s.window(), "tracks");

    // A row's hover fill spans the row edge to edge, the "More" side included.
    const QQuickItem* fill = s.row(0)->findChild<QQuickItem*>("trackRowHighlight");
    QVERIFY(fill);
    const QRectF fillRect = sceneRect(fill);
    const QRectF rowRect = sceneRect(s.row(0));
    QCOMPARE(fillRect.left(), rowRect.left());
    QCOMPARE(fillRect.right(), rowRect.right());

    // A click on the second row plays the sorted list from there.
    s.click(s.row(1), 0.3);
    QueueController& queue = s.c().read(queueControllerProvider);
    QTRY_COMPARE_WITH_TIMEOUT(queue.state().currentIndex, 1, 5000);
    QCOMPARE(queue.state().items.size(), 4);
    QCOMPARE(queue.state().current()->title(), QString("Track 2"));
    QTRY_VERIFY_WITH_TIMEOUT(test::playbackLog(env_.folders()).contains("open Track 2.mp3"), 5000);

    // A counted listen shows in its row; unplayed rows keep the two-digit zero.
    s.c().read(trackRepositoryProvider).recordPlay(queue.state().current()->id(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(s.row(1)->property("playCountText").toString(), QString("01"), 5000);
    QCOMPARE(s.row(0)->property("playCountText").toString(), QString("00"));

    // Ctrl+Right plays the next track, whose cover fills the now-playing band.
    QTest::keyClick(&s.window(), Qt::Key_Right, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(queue.state().currentIndex, 2, 5000);
    test::shoot(s.window(), "tracks-playing");
    s.click(s.find("miniPlayer"), 0.5);
    QTRY_VERIFY(s.c().read(nowPlayingVisibleProvider).get());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("artworkBackdrop") != nullptr, 5000);
    test::shoot(s.window(), "now-playing");

    // The heart marks the library's track as a favourite and follows the stored flag.
    TrackRepository& tracks = s.c().read(trackRepositoryProvider);
    const QString playingId = queue.state().current()->id();
    s.click(s.find("favoriteButton"));
    QTRY_VERIFY(tracks.byId(playingId)->isFavorite);
    QTRY_VERIFY(s.c().read(playerStateProvider).isFavorite());

    // The queue panel moves the first item behind the current one.
    s.click(s.find("queueButton"));
    QTRY_VERIFY(s.find("queuePanel") != nullptr);
    s.c().read(queuePanelModelProvider).move(0, 2);
    QCOMPARE(queue.state().current()->title(), QString("Track 3"));
    queueOrder_ = titlesOf(queue.state());
    QCOMPARE(queueOrder_, QStringList({"Track 2", "Track 3", "Track 1", "Track 4"}));
    test::shoot(s.window(), "now-playing-queue");

    // Escape closes the now-playing screen; the queue panel stays beside the list.
    QTest::keyClick(&s.window(), Qt::Key_Escape);
    QTRY_VERIFY(!s.c().read(nowPlayingVisibleProvider).get());
    test::shoot(s.window(), "tracks-queue");
    s.c().read(queuePanelVisibleProvider).set(false);

    // Space pauses, so the song the restart must bring back is the one playing now: on a slow
    // display the short songs may have moved on since the queue was reordered.
    QTest::keyClick(&s.window(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!s.c().read(playerStatusProvider).playing(), 5000);
    currentId_ = queue.state().current()->id();
  }

  void searchAndSort() {
    WindowSession s(env_.folders());
    QTRY_COMPARE_WITH_TIMEOUT(s.all("trackRow").size(), 4, 10000);

    s.click(s.find("searchButton"));
    QTRY_VERIFY(s.find("searchField") != nullptr);
    s.type("basalt");
    QTRY_COMPARE(rowTitles(s), QStringList({"Track 2", "Track 4"}));
    test::shoot(s.window(), "search");
    QTest::keyClick(&s.window(), Qt::Key_Return);  // remembered as a recent search
    s.click(s.find("searchCancel"));
    QTRY_COMPARE(s.all("trackRow").size(), 4);

    s.click(s.find("sortButton"));
    QTRY_VERIFY(s.menuEntry("descending") != nullptr);
    test::shoot(s.window(), "sort-menu");
    s.click(s.menuEntry("descending"));
    QTRY_COMPARE(rowTitles(s), QStringList({"Track 4", "Track 3", "Track 2", "Track 1"}));
    QVERIFY(!s.c().read(trackSortProvider).of(TrackListKind::library).state().ascending);

    s.c().read(dropHoverProvider).set(true);
    test::shoot(s.window(), "drop-overlay");
    s.c().read(dropHoverProvider).set(false);
    QTest::keyClick(&s.window(), Qt::Key_4, Qt::ControlModifier);
    QTRY_VERIFY(s.find("importScreen") != nullptr);
    test::shoot(s.window(), "import");
  }

  void restartRestoresTheSessionPaused() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    QueueController& queue = s.c().read(queueControllerProvider);
    QTRY_VERIFY_WITH_TIMEOUT(queue.state().current().has_value(), 5000);
    QCOMPARE(queue.state().current()->id(), currentId_);
    QCOMPARE(titlesOf(queue.state()), queueOrder_);
    QTRY_VERIFY(s.find("miniPlayer") != nullptr);
    QTest::qWait(300);  // a restored session waits for the user: it must not start playing
    QVERIFY(!s.c().read(playerStatusProvider).playing());
    test::shoot(s.window(), "restored");

    // Settings scrolled to their end: the last row stands clear of the mini player.
    QTest::keyClick(&s.window(), Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(s.find("aboutRow") != nullptr);
    const QPointF over = sceneRect(s.find("equalizerRow")).center();
    for (int notch = 0; notch < 10; ++notch) {
      QWheelEvent down(over, s.window().mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&s.window(), &down);
    }
    QTRY_VERIFY2(sceneRect(s.find("aboutRow")).bottom() <= sceneRect(s.find("miniPlayer")).top(),
                 "the mini player covers the last settings row");
    test::shoot(s.window(), "settings-mini-player");
  }

  // Another program holds the library's write lock: the heart cannot be saved. The player says
  // so, keeps the old mark and goes on playing.
  void aRefusedWriteIsShownAndThePlayerGoesOn() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    QueueController& queue = s.c().read(queueControllerProvider);
    QTRY_VERIFY_WITH_TIMEOUT(queue.state().current().has_value(), 10000);
    const QString id = queue.state().current()->id();
    const bool wasFavorite = s.c().read(trackRepositoryProvider).byId(id)->isFavorite;
    s.c().read(nowPlayingVisibleProvider).set(true);
    QTRY_VERIFY(s.find("favoriteButton") != nullptr);

    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(qPrintable(env_.folders().supportDir() + "/db/library.sqlite"), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QSignalSpy notices(&s.c().read(noticeServiceProvider), &NoticeService::noticeShown);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^player: change the favourite mark failed: .*locked"));
    s.click(s.find("favoriteButton"));
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    QCOMPARE(notices.first().first().toString(), qlm::tr("The library could not be saved"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    QCOMPARE(s.c().read(trackRepositoryProvider).byId(id)->isFavorite, wasFavorite);
    QCOMPARE(queue.state().current()->id(), id);
    s.c().read(playerStateProvider).togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(s.c().read(playerStatusProvider).playing(), 5000);
    s.c().read(nowPlayingVisibleProvider).set(false);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
