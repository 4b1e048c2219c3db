// Songs shorter than a fifth of a second, as sound-effect folders hold them: two of 104 ms, one of
// 72 ms, then two longer Ogg songs, dropped on the window and played from the first. The player
// goes through all of them by itself; the now-playing screen always shows the song the engine
// plays: its title, its time and whether it plays. The first long song is never opened a second
// time from its start, each short song counts one listen, and the last song plays at the end.

#include <QElapsedTimer>
#include <QtTest>

#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

namespace {

// What the now-playing screen shows at one moment.
struct Shown {
  QString title, elapsed;
  bool playing = false;
  bool operator==(const Shown&) const = default;
};

Shown shownNow(WindowSession& s) {
  Shown shown;
  if (QQuickItem* title = s.typed(QStringLiteral("MarqueeText"), "style", QStringLiteral("playerTitle")))
    shown.title = title->property("text").toString();
  if (QQuickItem* elapsed = s.find(QStringLiteral("elapsedTime")))
    shown.elapsed = elapsed->property("text").toString();
  QQuickItem* button = s.typed(QStringLiteral("TransportButton"), "label", QStringLiteral("Play / Pause"));
  const QQuickItem* icon =
      button ? test::firstInside(button,
                                 [](const QQuickItem* item) { return item->property("asset").isValid(); })
             : nullptr;
  shown.playing = icon && icon->property("asset").toString().contains(QLatin1String("pause"));
  return shown;
}

}  // namespace

class ShortTracksJourneyTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir music_;

  qint64 playCount(const QString& title) { return test::LibraryFile(env_.folders()).playCount(title); }

 private slots:
  void init() { test::failOnAnyWarning(); }

  void theScreenFollowsTheEngineThroughVeryShortSongs() {
    QVERIFY(test::makeAudioFile(music_.filePath("1 first.mp3"), 0.104));
    QVERIFY(test::makeAudioFile(music_.filePath("2 second.mp3"), 0.104));
    QVERIFY(test::makeAudioFile(music_.filePath("3 third.mp3"), 0.072));
    QVERIFY(test::makeAudioFile(music_.filePath("4 fourth.ogg"), 4));
    QVERIFY(test::makeAudioFile(music_.filePath("5 fifth.ogg"), 4));
    WindowSession s(env_.folders());
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music_.path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.all(QStringLiteral("trackRow")).size(), 5, 20000);
    QCOMPARE(s.row(0)->property("title").toString(), QString("1 first"));

    s.clickWhenStill(s.row(0));
    test::clickOn(s, QStringLiteral("miniPlayerTapArea"));
    test::waitForItem(s, QStringLiteral("elapsedTime"));

    // Every change of what the screen shows, until the last song has played for a second.
    QList<Shown> seen;
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 20000) {
      const Shown now = shownNow(s);
      if (seen.isEmpty() || !(seen.last() == now)) seen.append(now);
      if (now.title == QLatin1String("5 fifth") && now.playing && now.elapsed == QLatin1String("00:01"))
        break;
      QTest::qWait(5);  // samples the screen at every turn of the event loop
    }
    QStringList timeline;
    for (const Shown& shown : std::as_const(seen))
      timeline << shown.title + " " + shown.elapsed + (shown.playing ? " playing" : " paused");
    const QString story = "the screen showed:\n" + timeline.join('\n') + "\nthe playback log:\n" +
                          test::playbackLog(env_.folders()).right(3000);
    QVERIFY2(seen.last().title == QLatin1String("5 fifth") && seen.last().playing, qPrintable(story));

    bool longSongStarted = false;
    for (const Shown& shown : std::as_const(seen)) {
      // A song of a tenth of a second never shows a whole second played.
      const bool shortSong = QStringList{"1 first", "2 second", "3 third"}.contains(shown.title);
      if (shortSong) QVERIFY2(shown.elapsed == QLatin1String("00:00"), qPrintable(story));
      // Once the first long song has played a second, it never starts over.
      if (shown.title == QLatin1String("4 fourth")) {
        if (shown.elapsed != QLatin1String("00:00")) longSongStarted = true;
        QVERIFY2(!longSongStarted || shown.elapsed != QLatin1String("00:00"), qPrintable(story));
      }
    }
    QVERIFY2(longSongStarted, qPrintable(story));
    const QString log = test::playbackLog(env_.folders());
    // Started once: either gone on to from the song before or opened, never both.
    QVERIFY2(
        log.count(QLatin1String("open 4 fourth.ogg")) + log.count(QLatin1String("went on to 4 fourth.ogg")) ==
            1,
        qPrintable(story));
    for (const char* title : {"1 first", "2 second", "3 third", "4 fourth"})
      QTRY_COMPARE_WITH_TIMEOUT(playCount(QString::fromUtf8(title)), 1, 5000);
    QCOMPARE(playCount(QStringLiteral("5 fifth")), 0);
  }
};

QTEST_MAIN(ShortTracksJourneyTest)
#include "short_tracks_journey_test.moc"
