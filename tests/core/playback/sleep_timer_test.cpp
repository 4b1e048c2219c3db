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
    QCOMPARE(rig.timer.countdown(), QString("14:59"));
    rig.advance(15min - 1ms);
    QVERIFY(!rig.paused());
    QCOMPARE(rig.timer.countdown(), QString("00:00"));  // the last second
    QCOMPARE(rig.timer.remaining(), 1ms);
    rig.advance(1ms);
    QTRY_VERIFY(rig.paused());
    QVERIFY(!rig.timer.running());
    QCOMPARE(rig.timer.remaining(), 0ms);
    QCOMPARE(rig.clock.runningTimers(), 0);
  }

  // The countdown shows the whole seconds still to run after the one under way: a 45-minute
  // timer reads 44:59 from its start, through its first second, and steps down at each second.
  void theCountdownCountsDownFromItsFirstSecond_data() {
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("45 min at its start") << qint64(45) << qint64(0) << "44:59";
    QTest::newRow("45 min late in its first second") << qint64(45) << qint64(999) << "44:59";
    QTest::newRow("45 min after one second") << qint64(45) << qint64(1000) << "44:58";
    QTest::newRow("45 min after three seconds") << qint64(45) << qint64(3000) << "44:56";
    QTest::newRow("45 min, a check 10 ms late") << qint64(45) << qint64(2010) << "44:57";
    QTest::newRow("1 hour at its start") << qint64(60) << qint64(0) << "59:59";
    QTest::newRow("5 h 59 min at its start") << qint64(5 * 60 + 59) << qint64(0) << "05:58:59";
    QTest::newRow("5 h 59 min after one second") << qint64(5 * 60 + 59) << qint64(1000) << "05:58:58";
    QTest::newRow("its last second") << qint64(45) << qint64(45 * 60'000 - 1000) << "00:00";
  }
  void theCountdownCountsDownFromItsFirstSecond() {
    QFETCH(qint64, minutes);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    SleepRig rig;
    rig.timer.start(std::chrono::minutes(minutes));
    rig.advance(milliseconds(elapsedMs));
    QCOMPARE(rig.timer.countdown(), text);
  }

  void theCountdownIsAnnouncedOnceASecond() {
    SleepRig rig;
    QSignalSpy ticks(&rig.timer, &SleepTimerController::remainingChanged);
    rig.timer.start(45min);
    rig.advance(3s);
    QCOMPARE(ticks.size(), 4);  // the start and three checks
    QCOMPARE(rig.timer.countdown(), QString("44:56"));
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
