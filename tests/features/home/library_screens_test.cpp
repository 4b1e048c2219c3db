// The library's screens in the real program, over a library of 40 tracks made before the start:
// the queue panel keeps its place when a row goes, the mini player takes its own click, search
// hits are drawn in the accent colour, the now-playing title scrolls, the keyboard opens it from the
// mini player and works its transport buttons, a hidden search field gives the keyboard back, the track menu
// and selection mode, a track's cards showing the entry the keyboard is on, the Albums screen with its detail
// list and a search that Tab reaches, and the fast scroll bar of a long list. Any QML warning fails the test.

#include <unistd.h>

#include <utility>

#include <QDir>
#include <QFile>
#include <QQmlProperty>
#include <QtTest>
#include <functional>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/l10n/tr.h"
#include "core/playback/playback_controller.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "features/library/library_tracks.h"
#include "features/queue/queue_panel_model.h"
#include "shared/navigation/screen_flags.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

const QString kLongTitle =
    QStringLiteral("A title far too long for one line of the now playing screen, even at 1920");

// 40 tracks of one 60 s tone, each under its own stored name (hard links, no copies): "Song 01" ..
// "Song 39" and the long title; the first three on the album "Aurora", the last one alone on
// "Basalt", the rest on "Cinder".
QString titleOf(int i) {
  return i == 40 ? kLongTitle : QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0'));
}

void makeLibrary(const AppFolders& folders) {
  const QString songs = folders.localDataDir() + "/songs";
  QVERIFY(QDir().mkpath(songs));
  const QString tone = folders.localDataDir() + "/tone.mp3";  // outside the song folder: no stray song
  QVERIFY(test::makeAudioFile(tone, 60));
  for (int i = 1; i <= 40; ++i) {
    const QString song = songs + "/" + titleOf(i) + ".mp3";
    QCOMPARE(::link(QFile::encodeName(tone).constData(), QFile::encodeName(song).constData()), 0);
  }
  QVERIFY(QFile::remove(tone));
  auto db = openAppRealm(folders.supportDir());
  db->write(QStringLiteral("test library"), [&] {
    for (int i = 1; i <= 40; ++i) {
      Track t;
      t.id = QStringLiteral("track-%1").arg(i, 2, 10, QLatin1Char('0'));
      t.title = titleOf(i);
      t.artist = i % 2 ? "Mira Solenne" : "The Quiet Fields";
      t.album = i <= 3 ? "Aurora" : i == 40 ? "Basalt" : "Cinder";
      t.genre = "Ambient";
      t.filePath = "/songs/" + t.title + ".mp3";
      t.durationMs = 60'000;
      t.addedAt = 1'700'000'000 + i;
      track_queries::insert(db->connection(), t);
    }
  });
}

// The program over that library, its window showing the track list. A failed start fails the test
// in the constructor, which can only return: each test checks `started` before its first step.
struct Session {
  test::TempAppEnv env;
  std::unique_ptr<WindowSession> s;
  bool started = false;
  Session() {
    makeLibrary(env.folders());
    test::prepareScreenshotLooks(env.folders());
    s = std::make_unique<WindowSession>(env.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s->all("trackRow").size() > 5, 10000);
    started = true;
  }
  ProviderContainer& c() { return s->c(); }
  QueueController& queue() { return c().read(queueControllerProvider); }
  /// Plays the library from its row `start` (the list's order: title).
  void playFrom(int start) {
    QVERIFY(test::runTask(
        c().read(playbackControllerProvider).playContext(c().read(allTracksProvider).tracks(), start)));
  }
};

// How many pixels of `item`'s area are drawn in a clear green (the default accent; the rows' own
// text is white or grey).
int greenPixels(QQuickWindow& window, QQuickItem* item) {
  const QImage picture = window.grabWindow();
  const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  const qreal scale = picture.width() / qreal(window.width());
  int near = 0;
  for (int y = int(area.top() * scale); y < int(area.bottom() * scale); ++y) {
    for (int x = int(area.left() * scale); x < int(area.right() * scale); ++x) {
      const QColor p = picture.pixelColor(x, y);
      if (p.green() > 90 && p.green() > p.red() + 40 && p.green() > p.blue() + 30) ++near;
    }
  }
  return near;
}

// Calls `then` whenever the property `name` of `object` changes.
class PropertyWatch : public QObject {
  Q_OBJECT

 public:
  PropertyWatch(QObject* object, const char* name, std::function<void()> then) : then_(std::move(then)) {
    QQmlProperty(object, QString::fromLatin1(name)).connectNotifySignal(this, SLOT(changed()));
  }

 private slots:
  void changed() { then_(); }

 private:
  std::function<void()> then_;
};

// The row at the top of a list view's viewport, below its top margin.
int firstVisibleRow(QQuickItem* list) {
  int row = -1;
  const qreal y = list->property("contentY").toReal() + list->property("topMargin").toReal() + 1;
  QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 10), Q_ARG(qreal, y));
  return row;
}

QQuickItem* titleOfRow(QQuickItem* row) {
  for (QQuickItem* child : row->findChildren<QQuickItem*>()) {
    if (child->objectName() == "rowTitle") return child;
  }
  return nullptr;
}

}  // namespace

class LibraryScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void theQueuePanelKeepsItsPlaceWhenARowGoes() {
    Session t;
    QVERIFY(t.started);
    t.playFrom(29);
    t.c().read(nowPlayingVisibleProvider).set(true);
    t.c().read(queuePanelVisibleProvider).set(true);
    QTRY_VERIFY(t.s->find("queueList") != nullptr);
    QQuickItem* list = t.s->find("queueList");
    // Once the opened panel stands still, the current item (29) is its third row.
    qreal opened = -1;
    QTRY_VERIFY([&] {
      const qreal now = list->property("contentY").toReal();
      return std::exchange(opened, now) == now && firstVisibleRow(list) == 27;
    }());
    t.c().read(queuePanelModelProvider).remove(30);  // the row after the current one
    QTRY_COMPARE(t.queue().state().items.size(), 39);
    QTest::qWait(300);  // the list must not move meanwhile
    QCOMPARE(firstVisibleRow(list), 27);
    QCOMPARE(list->property("contentY").toReal(), opened);
    test::shoot(t.s->window(), "queue-after-remove");
  }

  void theMiniPlayerTakesItsOwnClick() {
    Session t;
    QVERIFY(t.started);
    t.playFrom(2);
    QTRY_VERIFY(t.s->find("miniPlayer") != nullptr);
    const QueueState before = t.queue().state();
    QQuickItem* mini = t.s->find("miniPlayer");
    // A row lies under the bar's title.
    const QPointF at = mini->mapToScene(QPointF(mini->width() * 0.3, mini->height() / 2));
    bool rowUnder = false;
    for (QQuickItem* row : t.s->all("trackRow"))
      rowUnder |= row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).contains(at);
    QVERIFY(rowUnder);
    t.s->click(mini, 0.3);
    QTRY_VERIFY(t.c().read(nowPlayingVisibleProvider).get());
    QTest::qWait(200);  // no row under it may take the click meanwhile
    QCOMPARE(t.queue().state(), before);
  }

  void searchHitsAreDrawnInTheAccent() {
    Session t;
    QVERIFY(t.started);
    t.s->click(t.s->find("searchButton"));
    QTRY_VERIFY(t.s->find("searchField") != nullptr);
    t.s->type("ong 1");
    QTRY_COMPARE(t.s->all("trackRow").size(), 10);  // Song 10 .. Song 19
    QQuickItem* title = titleOfRow(t.s->row(0));
    QVERIFY(title);
    QTRY_VERIFY(greenPixels(t.s->window(), title) > 20);
    test::shoot(t.s->window(), "search-hits");
    t.s->click(t.s->find("searchCancel"));
    // The whole list is back: more rows than the hits, though only those in sight are shown.
    QTRY_COMPARE(t.s->find("trackList")->property("count").toInt() > 10, true);
    QTRY_COMPARE(greenPixels(t.s->window(), titleOfRow(t.s->row(0))), 0);
  }

  void theNowPlayingTitleScrolls_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1280") << 1280;
    QTest::newRow("1920") << 1920;
  }
  void theNowPlayingTitleScrolls() {
    QFETCH(int, width);
    Session t;
    QVERIFY(t.started);
    t.s->window().resize(width, 900);
    t.playFrom(0);  // the long title sorts first
    QTRY_COMPARE(t.queue().state().current()->title(), kLongTitle);
    t.c().read(nowPlayingVisibleProvider).set(true);
    QQuickItem* strip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (QQuickItem* s : t.s->all("marqueeStrip"))
            if (s->parentItem()->property("text").toString() == kLongTitle) strip = s;
          return strip != nullptr;
        }(),
        5000);
    // The first rest lasts 2 s of the marquee's own clock: the text starts to move only then.
    QObject* clock = nullptr;
    for (QObject* o : strip->parentItem()->children())
      if (o->inherits("qlm::PacedClock")) clock = o;
    QVERIFY(clock);
    QCOMPARE(strip->property("contentX").toReal(), 0.0);
    qint64 firstMoveAtMs = -1;
    const PropertyWatch moves(strip, "contentX", [&] {
      if (firstMoveAtMs < 0 && strip->property("contentX").toReal() > 0)
        firstMoveAtMs = clock->property("elapsedMs").toLongLong();
    });
    QTRY_VERIFY_WITH_TIMEOUT(strip->property("contentX").toReal() > 10, 5000);
    QVERIFY2(firstMoveAtMs >= 2000, qPrintable(QString::number(firstMoveAtMs)));
  }

  void theKeyboardOpensTheNowPlayingScreenFromTheMiniPlayer() {
    Session t;
    QVERIFY(t.started);
    t.playFrom(1);
    QTRY_VERIFY(t.s->find("miniPlayer") != nullptr);
    QQuickItem* mini = t.s->find("miniPlayer");
    const QRect area = mini->mapRectToScene(QRectF(0, 0, mini->width(), mini->height())).toRect();
    const QImage resting = t.s->window().grabWindow().copy(area);
    for (int presses = 0; presses < 20 && !mini->hasActiveFocus(); ++presses)
      QTest::keyClick(&t.s->window(), Qt::Key_Tab);
    QVERIFY2(mini->hasActiveFocus(), "Tab never reached the mini player");
    QTRY_VERIFY2(t.s->window().grabWindow().copy(area) != resting, "the focused bar looks as it did");
    QTest::keyClick(&t.s->window(), Qt::Key_Return);
    QTRY_VERIFY(t.c().read(nowPlayingVisibleProvider).get());
    QTRY_VERIFY(t.s->find("favoriteButton") != nullptr);
  }

  // Tab reaches the now-playing screen's transport buttons, a ring shows which one has the
  // keyboard, and Enter acts as a tap does: it pauses, then goes on to the next song.
  void theKeyboardWorksTheTransportButtons() {
    Session t;
    QVERIFY(t.started);
    t.playFrom(1);
    QTRY_VERIFY(t.c().read(playerStatusProvider).playing());
    t.s->click(t.s->find("miniPlayer"), 0.3);
    QTRY_VERIFY(t.s->find("playPauseButton") != nullptr);
    QQuickItem* play = t.s->find("playPauseButton");
    const QRect area = play->mapRectToScene(QRectF(-4, -4, play->width() + 8, play->height() + 8)).toRect();
    QImage resting;
    QTRY_VERIFY(std::exchange(resting, t.s->window().grabWindow().copy(area)) == resting);  // faded in
    for (int presses = 0; presses < 30 && !play->hasActiveFocus(); ++presses)
      QTest::keyClick(&t.s->window(), Qt::Key_Tab);
    QVERIFY2(play->hasActiveFocus(), "Tab never reached Play / Pause");
    QTRY_VERIFY2(t.s->window().grabWindow().copy(area) != resting, "nothing shows the keyboard is on it");
    QTest::keyClick(&t.s->window(), Qt::Key_Return);
    QTRY_VERIFY(!t.c().read(playerStatusProvider).playing());
    QTest::keyClick(&t.s->window(), Qt::Key_Tab);
    QVERIFY(t.s->find("nextButton")->hasActiveFocus());
    QVERIFY(!play->findChild<QQuickItem*>("focusRing")->isVisible());  // the ring went with the keyboard
    QVERIFY(t.s->find("nextButton")->findChild<QQuickItem*>("focusRing")->isVisible());
    QTest::keyClick(&t.s->window(), Qt::Key_Return);
    QTRY_COMPARE(t.queue().state().currentIndex, 2);
  }

  void aHiddenSearchFieldGivesTheKeyboardBack() {
    Session t;
    QVERIFY(t.started);
    t.playFrom(1);
    QTRY_VERIFY(t.c().read(playerStatusProvider).playing());
    t.s->click(t.s->find("searchButton"));
    QTRY_VERIFY(t.s->find("searchField") != nullptr);
    t.s->type("so");
    t.s->click(t.s->find("miniPlayer"), 0.3);
    QTRY_VERIFY(t.c().read(nowPlayingVisibleProvider).get());
    QTest::keyClick(&t.s->window(), Qt::Key_Space);
    QTRY_VERIFY(!t.c().read(playerStatusProvider).playing());
    QTest::keyClick(&t.s->window(), Qt::Key_Escape);
    QTRY_VERIFY(t.s->find("searchField") != nullptr);
    QCOMPARE(t.s->find("searchField")->property("text").toString(), QString("so"));
  }

  void aRowsMenuAndTheSelectionActOnTracks() {
    Session t;
    QVERIFY(t.started);
    // Right click: the track's menu; "Play next" puts it after the current item.
    QQuickItem* row = t.s->row(3);
    QTest::mouseClick(&t.s->window(), Qt::RightButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_VERIFY(t.s->menuEntry("2") != nullptr);
    test::shoot(t.s->window(), "track-menu");
    t.s->click(t.s->menuEntry("2"));
    QTRY_COMPARE(t.queue().state().items.size(), 1);

    t.s->click(t.s->find("selectButton"));
    QTRY_VERIFY(t.s->find("selectionBar") != nullptr);
    QVERIFY(t.s->find("miniPlayer") == nullptr);  // the shell hides it while selecting
    t.s->click(t.s->row(1));
    t.s->click(t.s->row(2));
    QTRY_COMPARE(t.s->find("selectionCount")->property("text").toString(), qlm::tr("%@ Selected", {2}));
    test::shoot(t.s->window(), "selection");
    t.s->click(t.s->find("selectionQueue"));
    QTRY_COMPARE(t.queue().state().items.size(), 3);
    QTRY_VERIFY(t.s->find("selectionBar") == nullptr);
  }

  void aRowsMoreButtonShowsItsCardsAndTheirQuickActionsAct() {
    Session t;
    QVERIFY(t.started);
    // The first item below those given that `matches`, breadth first.
    const auto below = [](QList<QQuickItem*> pending, auto matches) -> QQuickItem* {
      while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (matches(item)) return item;
        pending.append(item->childItems());
      }
      return nullptr;
    };
    QQuickItem* more =
        below({t.s->row(0)}, [](QQuickItem* i) { return i->objectName() == "trackMoreButton"; });
    QVERIFY(more);
    t.s->clickWhenStill(more);
    // The quick button that shows `label`, as the user reads it.
    const auto quickButton = [&](const QString& label) {
      return below({t.s->window().contentItem()}, [&](QQuickItem* i) {
        return i->isVisible() &&
               QByteArray(i->metaObject()->className()).startsWith("TrackMenuQuickButton") &&
               below({i}, [&](QQuickItem* shown) {
                 return shown->isVisible() && shown->property("text").toString() == label;
               }) != nullptr;
      });
    };
    QTRY_VERIFY(quickButton(qlm::tr("Add to Queue")) != nullptr);
    test::shoot(t.s->window(), "track-cards");
    t.s->clickWhenStill(quickButton(qlm::tr("Add to Queue")));
    QTRY_COMPARE(t.queue().state().items.size(), 1);
    QTRY_VERIFY(quickButton(qlm::tr("Add to Queue")) == nullptr);
  }

  void theKeyboardsEntryInATracksCardsIsHighlighted() {
    Session t;
    QVERIFY(t.started);
    QQuickItem* more = nullptr;
    for (QQuickItem* i : t.s->row(0)->findChildren<QQuickItem*>())
      if (i->objectName() == "trackMoreButton") more = i;
    QVERIFY(more);
    t.s->clickWhenStill(more);
    QTRY_VERIFY(t.s->find("trackAction2") != nullptr);  // Play next
    QQuickItem* playNext = t.s->find("trackAction2");
    t.s->waitUntilStill(playNext);
    const QRect area = playNext->mapRectToScene(QRectF(0, 0, playNext->width(), playNext->height())).toRect();
    const QImage resting = t.s->window().grabWindow().copy(area);
    for (int presses = 0; presses < 10 && !playNext->hasActiveFocus(); ++presses)
      QTest::keyClick(&t.s->window(), Qt::Key_Tab);
    QVERIFY(playNext->hasActiveFocus());
    QTRY_VERIFY2(t.s->window().grabWindow().copy(area) != resting, "the focused entry looks as it did");
    QTest::keyClick(&t.s->window(), Qt::Key_Return);
    QTRY_COMPARE(t.queue().state().items.size(), 1);
  }

  void theAlbumsScreenOpensAGroupAndClosesItOnceEmpty() {
    Session t;
    QVERIFY(t.started);
    QTest::keyClick(&t.s->window(), Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(t.s->find("groupsScreen") != nullptr);
    QTRY_COMPARE(t.s->all("libraryRow").size(), 3);
    test::shoot(t.s->window(), "albums");
    QQuickItem* basalt = nullptr;
    for (QQuickItem* r : t.s->all("libraryRow"))
      if (r->property("name").toString() == "Basalt") basalt = r;
    QVERIFY(basalt);
    t.s->click(basalt, 0.4);
    QTRY_COMPARE(t.s->all("trackRow").size(), 1);
    t.c().read(trackRepositoryProvider).deleteTracks({"track-40"});
    QTRY_COMPARE(t.s->all("libraryRow").size(), 2);
    QVERIFY(!t.c().read(openGroupProvider).get().has_value());
  }

  void theKeyboardReachesTheAlbumsSearchByTab() {
    Session t;
    QVERIFY(t.started);
    QTest::keyClick(&t.s->window(), Qt::Key_3, Qt::ControlModifier);
    QTRY_COMPARE(t.s->all("libraryRow").size(), 3);
    const auto inSearch = [&] {
      for (QQuickItem* up = t.s->window().activeFocusItem(); up; up = up->parentItem())
        if (up->objectName() == "groupSearchField") return true;
      return false;
    };
    for (int presses = 0; presses < 20 && !inSearch(); ++presses)
      QTest::keyClick(&t.s->window(), Qt::Key_Tab);
    QVERIFY2(inSearch(), "Tab never reached the search field");
    t.s->type("Basa");
    QTRY_COMPARE(t.s->all("libraryRow").size(), 1);
    QCOMPARE(t.s->all("libraryRow").front()->property("name").toString(), QString("Basalt"));
  }

  void aLongListScrollsByItsFastScrollBar() {
    Session t;
    QVERIFY(t.started);
    QQuickItem* thumb = t.s->find("fastScrollThumb");
    QVERIFY(thumb);
    QCOMPARE(thumb->opacity(), 0.0);  // until the list scrolls
    QQuickItem* list = t.s->find("trackList");
    list->setProperty("contentY", 600);
    QTRY_COMPARE(thumb->opacity(), 1.0);
    t.s->click(thumb, 0.2);  // the thumb takes its own click: nothing of the row under it sees it
    QTest::qWait(200);       // nor a little later
    QVERIFY(t.queue().state().isEmpty());
    for (QObject* cards : t.s->window().contentItem()->findChildren<QObject*>("trackMenuCards"))
      QVERIFY(!cards->property("opened").toBool());
    const QPointF from = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2));
    QTest::mousePress(&t.s->window(), Qt::LeftButton, {}, from.toPoint());
    const qreal bottom = t.s->window().height() - 2 - from.y();  // past the bar's end, inside the window
    for (qreal dy = 10; dy <= bottom; dy += 20)
      QTest::mouseMove(&t.s->window(), (from + QPointF(0, dy)).toPoint());
    QTRY_VERIFY(t.s->find("fastScrollBubble") != nullptr);
    test::shoot(t.s->window(), "fast-scroll");
    QTest::mouseRelease(&t.s->window(), Qt::LeftButton, {}, (from + QPointF(0, bottom)).toPoint());
    // At the list's very end (the view counts from its own origin).
    const qreal end =
        list->property("originY").toReal() + list->property("contentHeight").toReal() - list->height();
    QCOMPARE(list->property("contentY").toReal(), end);
  }
};

QTEST_MAIN(LibraryScreensTest)
#include "library_screens_test.moc"
