// The sleep timer: when it pauses, what it shows while it runs, restarting and stopping it, a
// suspend that passes its end, and the display forms of its countdown and its preset lengths.

#include <QSignalSpy>
#include <QtTest>

#include "core/playback/sleep_timer_controller.h"
#include "core/playback/sleep_timer_format.h"
#include "support/fake_audio_player_service.h"
#include "support/fake_clock.h"

using namespace qlm;
using namespace std::chrono;

namespace {

// The boot clock follows the timers' clock, and can also jump alone, as it does over a suspend
// (the timers' monotonic time stands still while the machine sleeps).
class FollowingBootClock final : public BootClock {
 public:
  explicit FollowingBootClock(const Clock& timers) : timers_(timers), start_(timers.nowMs()) {}
  qint64 sinceBootMs() const override { return 5'000'000 + timers_.nowMs() - start_ + asleep_; }
  void sleep(milliseconds d) { asleep_ += d.count(); }

 private:
  const Clock& timers_;
  qint64 start_;
  qint64 asleep_ = 0;
};

struct SleepRig {
  test::FakeClock clock;
  FollowingBootClock boot{clock};
  test::FakeAudioPlayerService player;
  SleepTimerController timer{clock, boot, player};

  SleepRig() { player.playingNow = true; }
  void advance(milliseconds d) { clock.advance(d.count()); }
  bool paused() const { return player.calls.contains("pause"); }
};

}  // namespace

class SleepTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void pausesWhenTheTimeIsUpAndNotBefore() {
    SleepRig rig;
    rig.timer.start(15min);
    QVERIFY(rig.timer.running());
    QCOMPARE(rig.timer.countdown(), QString("15:00"));
    rig.advance(15min - 1ms);
    QVERIFY(!rig.paused());
    QCOMPARE(rig.timer.countdown(), QString("00:00"));  // one millisecond left rounds down
    QCOMPARE(rig.timer.remaining(), 1ms);
    rig.advance(1ms);
    QTRY_VERIFY(rig.paused());
    QVERIFY(!rig.timer.running());
    QCOMPARE(rig.timer.remaining(), 0ms);
    QCOMPARE(rig.clock.runningTimers(), 0);
  }

  void theCountdownStepsOnceASecond() {
    SleepRig rig;
    QSignalSpy ticks(&rig.timer, &SleepTimerController::remainingChanged);
    rig.timer.start(45min);
    rig.advance(1s);
    QCOMPARE(rig.timer.countdown(), QString("44:59"));
    rig.advance(2s);
    QCOMPARE(rig.timer.countdown(), QString("44:57"));
    QCOMPARE(ticks.size(), 4);  // the start and three checks
    rig.timer.start(5h + 59min);
    rig.advance(1s);
    QCOMPARE(rig.timer.countdown(), QString("05:58:59"));
  }

  void aSuspendThatPassesTheEndPausesAtTheFirstCheckAfterWaking() {
    SleepRig rig;
    rig.timer.start(10min);
    rig.advance(2min);
    rig.boot.sleep(1h);  // the machine sleeps: no timer fires meanwhile
    QCOMPARE(rig.timer.remaining(), 0ms);
    QCOMPARE(rig.timer.countdown(), QString("00:00"));
    QVERIFY(!rig.paused());
    rig.advance(1s);  // the pending check comes at most a second after waking
    QTRY_VERIFY(rig.paused());
    QVERIFY(!rig.timer.running());
  }

  void restartingReplacesTheEnd() {
    SleepRig rig;
    rig.timer.start(20min);
    rig.advance(10min);
    QSignalSpy running(&rig.timer, &SleepTimerController::runningChanged);
    rig.timer.start(30min);
    QCOMPARE(rig.timer.remaining(), 30min);
    QCOMPARE(running.size(), 0);  // it was running and still is
    rig.advance(20min);
    QVERIFY(!rig.paused());
    rig.advance(10min);
    QTRY_VERIFY(rig.paused());
  }

  void cancellingStopsWithoutPausing() {
    SleepRig rig;
    rig.timer.start(1min);
    rig.timer.cancel();
    QVERIFY(!rig.timer.running());
    QCOMPARE(rig.timer.remaining(), 0ms);
    QCOMPARE(rig.clock.runningTimers(), 0);
    rig.advance(2min);
    QVERIFY(!rig.paused());
  }

  void anEndThatFindsPlaybackPausedJustEnds() {
    SleepRig rig;
    rig.timer.start(1min);
    rig.player.playingNow = false;
    rig.advance(1min);
    QVERIFY(!rig.timer.running());
    QCOMPARE(rig.player.calls, QStringList{});
  }

  void countdownForms_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("9 min 5 s") << qint64(545'000) << "09:05";
    QTest::newRow("59:59") << qint64(3'599'999) << "59:59";
    QTest::newRow("1 hour") << qint64(3'600'000) << "01:00:00";
    QTest::newRow("1 h 30") << qint64(5'400'000) << "01:30:00";
    QTest::newRow("100 hours") << qint64(360'000'000) << "100:00:00";
    QTest::newRow("nothing left") << qint64(0) << "00:00";
  }
  void countdownForms() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(formatCountdown(milliseconds(ms)), text);
  }

  void choiceLabels() {
    QStringList labels;
    for (int minutes : {15, 30, 45, 60, 90, 120}) labels << formatSleepChoice(minutes);
    QCOMPARE(labels, (QStringList{"15 min", "30 min", "45 min", "1 hr", "1 hr, 30 min", "2 hr"}));
  }
};

QTEST_GUILESS_MAIN(SleepTimerTest)
#include "sleep_timer_test.moc"
