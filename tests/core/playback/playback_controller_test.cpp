// The playback controller against the fake player, a throw-away library and a fake clock.

#include <QSignalSpy>
#include <QtTest>

#include "core/db/play_stat_queries.h"
#include "playback_rig.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using qlm::Micros;
using qlm::test::runTask;

namespace {

// Drives the controller through its own calls and the fake player's signals, then reads the
// outcome from the queue, the player's records and the library. Each test builds its own rig, so
// nothing carries over. Most start with playContext and then let the player report a position with
// play(), go on to the next file by itself with advance(), or end with completed(). Time for the
// controller passes only when a test advances the fake clock. What follows a signal may finish
// later in the event loop, so tests wait with QTRY_COMPARE before they check the rest.
qint64 playCount(qlm::test::PlaybackRig& rig, const QString& id) { return rig.track(id).playCount; }

// Must give the same path the rig gives its tracks, because advance() tells the controller by this
// path which file the engine went on to.
QString fileOf(const QString& id) { return "/disk/songs/" + id + ".mp3"; }

// What the player was last told to play next: a track id, or "-" for none.
QString upcoming(const qlm::test::PlaybackRig& rig) {
  const auto& next = rig.player.nextNow;
  if (!next) return "-";
  // "/disk/songs/B.mp3" is cut to "B.mp3" and then to "B", which works as long as the id has no
  // dot.
  return next->section('/', -1).section('.', 0, 0);
}

// Returns -1 when the track has no listen on record, so a missing one can't be taken for a listen
// that ended at 0.
double lastPlayStatEnd(qlm::test::PlaybackRig& rig, const QString& id) {
  const auto stats = qlm::play_stat_queries::ofTrack(rig.db->connection(), id);
  return stats.isEmpty() ? -1 : stats.last().endSec;
}

}  // namespace

class PlaybackControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void playsAListFromTheClickedTrack() {
    qlm::test::PlaybackRig rig;
    QVERIFY(runTask(rig.controller->playContext(rig.addTracks("ABC"), 1)));
    QCOMPARE(rig.queue.state().current()->id(), QString("B"));
    QCOMPARE(rig.player.opened.size(), 1);
    QCOMPARE(rig.player.opened.first().path, QString("/disk/songs/B.mp3"));
    QVERIFY(rig.player.opened.first().play);
    // An empty list starts nothing, and the result says so.
    QVERIFY(!runTask(rig.controller->playContext({}, 0)));
  }

  void previousRestartsAfterThreeSeconds_data() {
    QTest::addColumn<Micros>("position");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("seeks");
    // Exactly three seconds still moves back; only a position beyond it restarts, by a seek within
    // the track that stays current.
    QTest::newRow("3.0 s moves back") << Micros{3s} << "A" << 0;
    QTest::newRow("3.001 s restarts") << Micros{3'001'000} << "B" << 1;
  }
  void previousRestartsAfterThreeSeconds() {
    QFETCH(Micros, position);
    QFETCH(QString, current);
    QFETCH(int, seeks);
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("ABC"), 1));
    rig.player.positionNow = position;
    runTask(rig.controller->previous());
    QCOMPARE(rig.queue.state().current()->id(), current);
    QCOMPARE(rig.player.seeks.size(), seeks);
  }

  // A listen counts from three seconds on. A track of 2 s could never reach that, so it counts at
  // 1 s already.
  void listenRuleWhenSkipping_data() {
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<Micros>("playedTo");
    QTest::addColumn<bool>("played");
    QTest::addColumn<qint64>("listens");
    QTest::newRow("2.5 s of 4 minutes") << qint64(240'000) << Micros{2'500'000} << true << qint64(0);
    QTest::newRow("3 s of 4 minutes") << qint64(240'000) << Micros{3s} << true << qint64(1);
    QTest::newRow("1 s of a 2 s track") << qint64(2'000) << Micros{1s} << true << qint64(1);
    // The position alone is no proof of listening: 100 s reached without any report while playing
    // counts nothing.
    QTest::newRow("never played") << qint64(240'000) << Micros{100s} << false << qint64(0);
  }
  void listenRuleWhenSkipping() {
    QFETCH(qint64, durationMs);
    QFETCH(Micros, playedTo);
    QFETCH(bool, played);
    QFETCH(qint64, listens);
    qlm::test::PlaybackRig rig;
    QList<qlm::Track> list{rig.addTrack("A", durationMs), rig.addTrack("B")};
    runTask(rig.controller->playContext(list, 0));
    // play() reports the position as one reached while playing; setting positionNow only moves it,
    // as a seek in a paused track would.
    if (played)
      rig.player.play(playedTo, std::chrono::milliseconds(durationMs));
    else
      rig.player.positionNow = playedTo;
    runTask(rig.controller->next());
    QCOMPARE(playCount(rig, "A"), listens);
    QCOMPARE(rig.queue.state().current()->id(), QString("B"));
  }

  void aTrackThatEndsCountsEvenWhenOnlySeeked() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("AB"), 0));
    rig.player.positionNow = 239s;  // seeked near the end, no position while playing
    rig.player.durationNow = 240s;
    // The end of the track counts by itself, whatever was heard before it, and clears the saved
    // progress so that the track starts from the beginning next time.
    emit rig.player.completed();
    QTRY_COMPARE(rig.player.opened.size(), 2);
    QCOMPARE(playCount(rig, "A"), qint64(1));
    QCOMPARE(rig.track("A").lastPlayedProgress, 0.0);
    QCOMPARE(rig.queue.state().current()->id(), QString("B"));
  }

  void aTrackHandedAheadPlaysWithoutAReopen() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("ABC"), 0));
    QCOMPARE(upcoming(rig), QString("B"));
    rig.player.play(239s, 240s);
    // The engine already sounds B here; the controller has to bring the queue, the listen and the
    // next file in line without opening anything.
    rig.player.advance(fileOf("B"));
    QTRY_COMPARE(rig.queue.state().current()->id(), QString("B"));
    QCOMPARE(rig.player.opened.size(), 1);  // the engine went on by itself
    QCOMPARE(playCount(rig, "A"), qint64(1));
    // The last report was 239 s, but an engine that went on by itself has played the file out, so
    // the stored length of 240 s is what counts.
    QCOMPARE(lastPlayStatEnd(rig, "A"), 240.0);  // counted as played to its end
    QCOMPARE(rig.track("A").lastPlayedProgress, 0.0);
    QCOMPARE(upcoming(rig), QString("C"));
    // Passes the five seconds between two saves of the progress; without it the report for B could
    // fall into the pause after A's save at 239 s.
    rig.clock->advance(5000);
    rig.player.play(3s, 240s);
    QCOMPARE(rig.track("B").lastPlayedProgress, 3.0);  // the progress now follows B
    rig.flushPrefs();
    QVERIFY(rig.store->getString("last_session_state")->contains("\"posSeconds\":3"));
    rig.player.advance(fileOf("C"));
    QTRY_COMPARE(rig.queue.state().current()->id(), QString("C"));
    QCOMPARE(upcoming(rig), QString("-"));  // the last item: nothing follows
    QCOMPARE(rig.player.opened.size(), 1);
  }

  void theFileHandedAheadFollowsTheUpcomingItem() {
    qlm::test::PlaybackRig rig;
    const auto list = rig.addTracks("ABCD");
    runTask(rig.controller->playContext(list, 0));
    QCOMPARE(upcoming(rig), QString("B"));
    // The queue becomes A D B C, and removing index 1 afterwards gives A B C. The player is told
    // at once each time, so no wait is needed.
    rig.queue.reorder(3, 1);
    QCOMPARE(upcoming(rig), QString("D"));
    rig.queue.removeAt(1);
    QCOMPARE(upcoming(rig), QString("B"));
    // C is now in the queue twice, as A C B C.
    rig.queue.addNext(qlm::queueItemFromTrack(list[2]));
    QCOMPARE(upcoming(rig), QString("C"));
    rig.queue.setRepeat(qlm::RepeatMode::one);
    QCOMPARE(upcoming(rig), QString("A"));
    rig.queue.setRepeat(qlm::RepeatMode::off);
    // Plays the second C, at index 3, which has nothing after it until repeat-all wraps round to
    // A.
    runTask(rig.controller->playQueueItem(int(rig.queue.state().items.size()) - 1));
    QCOMPARE(upcoming(rig), QString("-"));
    rig.queue.setRepeat(qlm::RepeatMode::all);
    QCOMPARE(upcoming(rig), QString("A"));
    rig.crossfade->set(6);  // a crossfade plays the next track on its own engine
    QCOMPARE(upcoming(rig), QString("-"));
    // Turning the crossfade off hands the next file over again without any change to the queue.
    rig.crossfade->set(0);
    QCOMPARE(upcoming(rig), QString("A"));
  }

  void anEngineThatWentOnToAStaleFileIsGivenTheRightOne() {
    // The queue changed just as the engine moved on to the file handed before.
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("ABC"), 0));
    // The queue is now A C B, while the engine goes on to B, which it held from before.
    rig.queue.reorder(2, 1);
    rig.player.advance(fileOf("B"));
    QTRY_COMPARE(rig.player.opened.size(), 2);
    // The queue wins over the engine: C is opened in place of the B that had begun. A still counts
    // as a listen, since it did play out.
    QCOMPARE(rig.player.opened.last().path, fileOf("C"));
    QCOMPARE(rig.queue.state().current()->id(), QString("C"));
    QCOMPARE(playCount(rig, "A"), qint64(1));
    QCOMPARE(upcoming(rig), QString("B"));
  }

  void anEngineThatWentOnPastTheQueueEndStaysOnTheLastTrack() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("AB"), 0));
    runTask(rig.controller->removeFromQueue(1));
    rig.player.advance(fileOf("B"));
    QTRY_COMPARE(rig.player.opened.size(), 2);
    QCOMPARE(rig.player.opened.last().path, fileOf("A"));
    // Nothing may follow A, so it is loaded again without playing; otherwise the removed B would
    // sound on, or A would start over unasked.
    QVERIFY(!rig.player.opened.last().play);
    QCOMPARE(rig.queue.state().current()->id(), QString("A"));
  }

  void repeatOneHandsTheSameFileAgain() {
    qlm::test::PlaybackRig rig;
    // Set before the list is played: the repeat mode outlives the replacement of the queue.
    rig.queue.setRepeat(qlm::RepeatMode::one);
    runTask(rig.controller->playContext(rig.addTracks("AB"), 0));
    QCOMPARE(upcoming(rig), QString("A"));
    // The engine starts the same file again by itself. This round counts as a listen, and the file
    // must be handed over once more or the repeat would end after two rounds.
    rig.player.advance(fileOf("A"));
    QTRY_COMPARE(playCount(rig, "A"), qint64(1));
    QCOMPARE(upcoming(rig), QString("A"));
    QCOMPARE(rig.player.opened.size(), 1);
  }

  // A header that claims hours for a file of a second: the listen holds where the file really
  // ended, and so does the library from then on; a file that ends about where its stored length
  // says is counted as played to that length.
  void aFileThatPlaysOutFarFromItsStoredLengthTellsItsTrueLength_data() {
    QTest::addColumn<bool>("wentOn");  // the engine went on to the next file, else it completed
    QTest::addColumn<qint64>("storedMs");
    QTest::addColumn<Micros>("lastPosition");  // 0: none was told
    QTest::addColumn<double>("listened");
    QTest::addColumn<qint64>("lengthAfterMs");
    // About twelve and a half hours, against a file that really ends at 1.018 s.
    const qint64 hours = 45'139'591;
    QTest::newRow("went on, a header of hours")
        << true << hours << Micros{1'018'000} << 1.018 << qint64(1018);
    QTest::newRow("ended, a header of hours") << false << hours << Micros{1'018'000} << 1.018 << qint64(1018);
    // The correction works upwards too: 60 s stored, 185 s played, so the library takes 185 s.
    QTest::newRow("ended, a header too short")
        << false << qint64(60'000) << Micros{185s} << 185.0 << qint64(185'000);
    // 1.5 s short of the stored length is near enough: the last report comes a little before the
    // end, so the listen is rounded up to 240 s.
    QTest::newRow("went on, about at its length")
        << true << qint64(240'000) << Micros{238'500'000} << 240.0 << qint64(240'000);
    // Here the player still stands at the end of this file, so the listen holds its exact
    // position, while the stored length stays as it is.
    QTest::newRow("ended, about at its length")
        << false << qint64(240'000) << Micros{239'900'000} << 239.9 << qint64(240'000);
    // Without a position there is nothing to measure by, so the stored length stands.
    QTest::newRow("went on, no position told")
        << true << qint64(240'000) << Micros{0} << 240.0 << qint64(240'000);
    QTest::newRow("ended, no length known") << false << qint64(0) << Micros{3'500'000} << 3.5 << qint64(3500);
  }
  void aFileThatPlaysOutFarFromItsStoredLengthTellsItsTrueLength() {
    QFETCH(bool, wentOn);
    QFETCH(qint64, storedMs);
    QFETCH(Micros, lastPosition);
    QFETCH(double, listened);
    QFETCH(qint64, lengthAfterMs);
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext({rig.addTrack("A", storedMs), rig.addTrack("B")}, 0));
    // At least 1 ms, because the row without a stored length would otherwise report a length of
    // zero.
    const Micros engineLength = std::chrono::milliseconds(std::max<qint64>(storedMs, 1));
    if (lastPosition > 0us) rig.player.play(lastPosition, engineLength);
    if (wentOn) {
      rig.player.advance(fileOf("B"));
    } else {
      rig.player.positionNow = lastPosition;
      emit rig.player.completed();
    }
    QTRY_COMPARE(rig.queue.state().current()->id(), QString("B"));
    QCOMPARE(playCount(rig, "A"), qint64(1));
    QCOMPARE(lastPlayStatEnd(rig, "A"), listened);
    QCOMPARE(rig.track("A").durationMs, lengthAfterMs);
    // The queue item carries a length too, and must be corrected along with the library. A is
    // still the first item after the move to B.
    QCOMPARE(rig.queue.state().items.first().durationMs(), lengthAfterMs);
  }

  // Under repeat-one a file comes round as soon as it ends: one of a few milliseconds would count
  // dozens of listens a second. Listens of one track are a second apart; a file of a second or
  // more counts every time round.
  void repeatOneCountsAListenAtMostEverySecond_data() {
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<qint64>("roundMs");  // how long a time round takes
    QTest::addColumn<int>("rounds");
    QTest::addColumn<qint64>("listens");
    // 136 rounds of 22 ms last 2992 ms. The first round counts; the next one at least a second
    // later is 46 rounds on, after 1012 ms. So rounds 1, 47 and 93 count, and the fourth listen
    // would need round 139.
    QTest::newRow("1.1 ms, for 3 s") << qint64(1) << qint64(22) << 136 << qint64(3);
    // Rounds exactly 1000 ms apart all count, so the limit includes the full second.
    QTest::newRow("a second") << qint64(1000) << qint64(1000) << 5 << qint64(5);
    QTest::newRow("a minute") << qint64(60'000) << qint64(60'000) << 3 << qint64(3);
  }
  void repeatOneCountsAListenAtMostEverySecond() {
    QFETCH(qint64, lengthMs);
    QFETCH(qint64, roundMs);
    QFETCH(int, rounds);
    QFETCH(qint64, listens);
    qlm::test::PlaybackRig rig;
    rig.queue.setRepeat(qlm::RepeatMode::one);
    runTask(rig.controller->playContext({rig.addTrack("A", lengthMs)}, 0));
    for (int round = 0; round < rounds; ++round) {
      rig.clock->advance(roundMs);
      rig.player.play(std::chrono::milliseconds(lengthMs), std::chrono::milliseconds(lengthMs));
      // Alternates the two ways a file comes round, so that both are held to the same limit; a
      // separate count for each would give too many listens.
      if (round % 2)
        rig.player.advance(fileOf("A"));
      else
        emit rig.player.completed();  // the same file opened again
    }
    QTRY_COMPARE(playCount(rig, "A"), listens);
  }

  void theEndOfTheLastItemStaysLoadedAtItsStart() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("AB"), 1));
    emit rig.player.completed();
    // The last track is wound back and paused, not closed, so that play starts it again without
    // opening the file.
    QTRY_COMPARE(rig.player.seeks, QList<Micros>{Micros{0}});
    QCOMPARE(rig.player.calls, QStringList{"pause"});
    QCOMPARE(rig.queue.state().currentIndex, 1);
    QCOMPARE(rig.player.opened.size(), 1);
  }

  void resumeQuestionForLongTracks_data() {
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<double>("progress");
    // Three cases in one column: an invalid value means no question, a number is the answer given,
    // and a text stands for a dialog closed without an answer.
    QTest::addColumn<QVariant>("answer");  // invalid: the question must not be asked
    QTest::addColumn<bool>("started");
    QTest::addColumn<qint64>("startAtSeconds");  // -1: from the beginning
    const qint64 twentyMinutes = 1'200'000;
    QTest::newRow("10 s saved: no question") << twentyMinutes << 10.0 << QVariant() << true << qint64(-1);
    QTest::newRow("11 s, resume") << twentyMinutes << 11.0 << QVariant(int(qlm::ResumeAnswer::resume)) << true
                                  << qint64(11);
    // The resume point is rounded to whole seconds. The check below cuts off fractions, so an
    // unrounded 10.6 would show as 10 and fail.
    QTest::newRow("10.6 s rounds to 11")
        << twentyMinutes << 10.6 << QVariant(int(qlm::ResumeAnswer::resume)) << true << qint64(11);
    QTest::newRow("start from beginning")
        << twentyMinutes << 60.0 << QVariant(int(qlm::ResumeAnswer::fromStart)) << true << qint64(-1);
    QTest::newRow("cancelled") << twentyMinutes << 60.0 << QVariant(QString("dismissed")) << false
                               << qint64(-1);
    // One millisecond below fifteen minutes the question is left out, and the 60 s saved are
    // ignored as well.
    QTest::newRow("14:59.999 never asks") << qint64(899'999) << 60.0 << QVariant() << true << qint64(-1);
  }
  void resumeQuestionForLongTracks() {
    QFETCH(qint64, durationMs);
    QFETCH(double, progress);
    QFETCH(QVariant, answer);
    QFETCH(bool, started);
    QFETCH(qint64, startAtSeconds);
    qlm::test::PlaybackRig rig;
    if (answer.typeId() == QMetaType::QString)
      rig.dialogs.answers = {std::nullopt};
    else if (answer.isValid())
      rig.dialogs.answers = {answer};
    const QList<qlm::Track> list{rig.addTrack("A", durationMs, progress)};
    QCOMPARE(runTask(rig.controller->playContext(list, 0)), started);
    QCOMPARE(rig.dialogs.requests.size(), answer.isValid() ? 1 : 0);
    if (answer.isValid())
      QCOMPARE(rig.dialogs.requests.first().title, QString("Resume or start from beginning?"));
    // A cancelled question must leave everything as it was: the queue is not replaced before the
    // answer is known.
    if (!started) {
      QVERIFY(rig.player.opened.isEmpty());
      QVERIFY(rig.queue.state().isEmpty());
      return;
    }
    const auto startAt = rig.player.opened.first().startAt;
    QCOMPARE(startAt ? startAt->count() / 1'000'000 : -1, startAtSeconds);
  }

  void aHandBuiltQueueIsReplacedOnlyWhenTheUserAgrees() {
    qlm::test::PlaybackRig rig;
    const auto list = rig.addTracks("ABC");
    // Adding a track by hand puts the queue in queue mode, which is what makes the next
    // playContext ask first.
    rig.queue.addLast({qlm::queueItemFromTrack(list[2])});
    rig.dialogs.answers = {QVariant(false)};
    QVERIFY(!runTask(rig.controller->playContext(list, 0)));
    QVERIFY(rig.queue.state().inQueueMode);
    QCOMPARE(rig.dialogs.requests.first().message, QString("Your queue will be lost"));
    // With consent the list replaces the queue and queue mode ends, so a further list would be
    // played without asking.
    rig.dialogs.answers = {QVariant(true)};
    QVERIFY(runTask(rig.controller->playContext(list, 0)));
    QVERIFY(!rig.queue.state().inQueueMode);
    rig.dialogs.screenAvailable = false;  // no window: the questions answer yes and resume by themselves
    rig.queue.addLast({qlm::queueItemFromTrack(list[1])});
    QVERIFY(runTask(rig.controller->playContext(list, 2)));
    // Still the two questions from before: without a window none was shown, and the hand-built
    // queue was replaced all the same.
    QCOMPARE(rig.dialogs.requests.size(), 2);
  }

  void togglePlayReopensWhenNothingIsLoaded() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->togglePlay());  // empty queue: nothing
    QVERIFY(rig.player.calls.isEmpty());
    QList<qlm::Track> list{rig.addTrack("A", 1'200'000, 42)};
    // Fills the queue behind the player's back, which is the situation of a queue that is there
    // before any file was opened.
    rig.queue.setQueue({qlm::queueItemFromTrack(list[0])}, std::nullopt, 0);
    runTask(rig.controller->togglePlay());  // duration 0: opened at its resume point, no question
    QCOMPARE(rig.player.opened.size(), 1);
    QCOMPARE(*rig.player.opened.first().startAt, Micros{42s});
    QVERIFY(rig.dialogs.requests.isEmpty());
    // A length above zero is the sign that a file is loaded; from then on the call is passed on to
    // the player and nothing is opened again.
    rig.player.durationNow = 1200s;
    runTask(rig.controller->togglePlay());
    QCOMPARE(rig.player.calls, QStringList{"toggle"});
  }

  void progressIsSavedAtMostEveryFiveSeconds() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("A"), 0));
    // Progress is kept in whole seconds, rounded down: 7.9 s is saved as 7.
    rig.player.play(Micros{7'900'000}, 240s);  // the first report saves at once
    QCOMPARE(rig.track("A").lastPlayedProgress, 7.0);
    rig.clock->advance(4999);
    rig.player.play(12s, 240s);
    QCOMPARE(rig.track("A").lastPlayedProgress, 7.0);
    // Brings the clock to exactly 5000 ms after the first save, which is enough. The 12 s reported
    // one millisecond earlier were skipped, not stored late.
    rig.clock->advance(1);
    rig.player.play(13s, 240s);
    QCOMPARE(rig.track("A").lastPlayedProgress, 13.0);
    rig.flushPrefs();
    QVERIFY(rig.store->getString("last_session_state")->contains("\"posSeconds\":13"));
  }

  void unknownDurationsAreFilledIn() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext({rig.addTrack("A", 0), rig.addTrack("B", 5000)}, 0));
    // Microseconds are cut down to whole milliseconds, 183456789 to 183456, and both the library
    // and the queue item receive the value.
    emit rig.player.durationChanged(Micros{183'456'789});
    QCOMPARE(rig.track("A").durationMs, qint64(183'456));
    QCOMPARE(rig.queue.state().current()->durationMs(), qint64(183'456));
    runTask(rig.controller->next());
    emit rig.player.durationChanged(Micros{9'000'000});  // B is known: left as it is
    QCOMPARE(rig.track("B").durationMs, qint64(5000));
  }

  void engineErrorsShowAtMostOneNoticeEveryThreeSeconds() {
    qlm::test::PlaybackRig rig;
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    runTask(rig.controller->playContext(rig.addTracks("A"), 0));
    emit rig.player.errorReported("decoder failed");
    QCOMPARE(notices.size(), 1);
    rig.clock->advance(1000);
    emit rig.player.errorReported("decoder failed");
    // Now 3500 ms after the notice shown but only 2500 ms after the error held back. That it shows
    // proves that suppressed errors don't extend the pause.
    rig.clock->advance(2500);
    emit rig.player.errorReported("decoder failed");
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.first().first().toString(), QString("Could not play Song A"));
    QCOMPARE(rig.queue.state().currentIndex, 0);  // playback does not advance
    // The user sets the system time an hour back: three seconds later errors show again.
    rig.clock->setWallClock(rig.clock->nowMs() - 3'600'000);
    // If the pause were measured by the system time, the clock set back would silence errors for
    // another hour.
    rig.clock->advance(3000);
    emit rig.player.errorReported("decoder failed");
    QCOMPARE(notices.size(), 3);
  }

  // A clock that reads less than three seconds (one that starts with the program, or a machine just
  // booted) holds back no first notice.
  void theFirstEngineErrorShowsWhateverTheClockReads() {
    qlm::test::PlaybackRig rig;
    qlm::test::FakeClock justBooted(0);
    // Replaces the rig's controller by one that reads the clock at zero; the rest of what it works
    // with stays the rig's. A last notice assumed at time 0 would wrongly hold back the first
    // error here.
    rig.controller = std::make_unique<qlm::PlaybackController>(
        qlm::PlaybackDependencies{rig.player, rig.queue, *rig.tracks, *rig.session, rig.prompts, rig.notices,
                                  *rig.crossfade, justBooted, rig.trackFile});
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    runTask(rig.controller->playContext(rig.addTracks("A"), 0));
    emit rig.player.errorReported("decoder failed");
    QCOMPARE(notices.size(), 1);
  }

  void deletedTracksLeaveTheQueue() {
    qlm::test::PlaybackRig rig;
    const auto list = rig.addTracks("ABCDE");
    runTask(rig.controller->playContext(list, 2));
    runTask(rig.controller->handleTracksDeleted({"A"}));
    // C moved from index 2 to 1 when A left the queue in front of it; the current track must not
    // change with the numbers.
    QCOMPARE(rig.queue.state().currentIndex, 1);
    QCOMPARE(rig.player.opened.size(), 1);  // C plays on
    // The current track and all that followed it are gone, so playback falls back to B, the one
    // that remains.
    runTask(rig.controller->handleTracksDeleted({"C", "D", "E"}));
    QCOMPARE(rig.queue.state().current()->id(), QString("B"));
    QCOMPARE(rig.player.opened.last().path, QString("/disk/songs/B.mp3"));
    runTask(rig.controller->handleTracksDeleted({"B"}));
    QCOMPARE(rig.player.calls, QStringList{"stop"});
  }

  void removingTheCurrentItemOpensTheNextOrStops() {
    qlm::test::PlaybackRig rig;
    runTask(rig.controller->playContext(rig.addTracks("AB"), 0));
    // Index 1 is not the current item, so A plays on and no file is opened.
    runTask(rig.controller->removeFromQueue(1));
    QCOMPARE(rig.player.opened.size(), 1);
    // Nothing is left to play once A is gone, so the player is stopped.
    runTask(rig.controller->removeFromQueue(0));
    QCOMPARE(rig.player.calls, QStringList{"stop"});
  }

  void crossfadeStartsInTheLastSecondsAndMovesTheQueue() {
    qlm::test::PlaybackRig rig;
    rig.crossfade->set(6);
    runTask(rig.controller->playContext({rig.addTrack("A", 240'000, 50), rig.addTrack("B", 180'000)}, 0));
    // 6.1 s are left, just more than the six of the crossfade; the next report leaves 5.9 s and
    // starts it.
    rig.player.play(Micros{233'900'000}, 240s);
    QVERIFY(rig.player.crossfades.isEmpty());
    rig.player.play(Micros{234'100'000}, 240s);
    QTRY_COMPARE(rig.player.crossfades.size(), 1);
    // The queue already stands on B, yet these reports can still carry A's position. Without a
    // guard they would start another fade and skip B.
    rig.player.play(Micros{234'300'000}, 240s);  // a fade runs: no second one
    QCOMPARE(rig.player.crossfades.size(), 1);
    QCOMPARE(rig.player.crossfades.first().first, QString("/disk/songs/B.mp3"));
    // The fade gets the time that is really left, 240 - 234.1 = 5.9 s, and not the six seconds
    // set, so it doesn't outlast the old track.
    QCOMPARE(rig.player.crossfades.first().second, Micros{5'900'000});
    QCOMPARE(rig.queue.state().current()->id(), QString("B"));
    QCOMPARE(playCount(rig, "A"), qint64(1));
    QCOMPARE(rig.track("A").lastPlayedProgress, 0.0);  // like a track that ended
  }

  void aFailedCrossfadeFallsBackToAPlainOpen() {
    qlm::test::PlaybackRig rig;
    rig.crossfade->set(6);
    rig.player.failCrossfade = true;
    runTask(rig.controller->playContext(rig.addTracks("AB"), 0));
    // With 4 s left the fade is tried and refused by the player. The queue must still reach B,
    // only with a hard change.
    rig.player.play(Micros{236s}, 240s);
    QTRY_COMPARE(rig.player.opened.size(), 2);
    QCOMPARE(rig.player.opened.last().path, QString("/disk/songs/B.mp3"));
    QCOMPARE(rig.queue.state().current()->id(), QString("B"));
  }

  // A has 4 s left, well within the fade, so it is B that prevents it: a track of 4 s is shorter
  // than the six seconds set.
  void shortTracksNeverCrossfade() {
    qlm::test::PlaybackRig rig;
    rig.crossfade->set(6);
    runTask(rig.controller->playContext({rig.addTrack("A"), rig.addTrack("B", 4000)}, 0));
    rig.player.play(Micros{236s}, 240s);
    // There is no signal to wait for when nothing should happen, so the event loop runs briefly to
    // let a fade begun by mistake show itself.
    QTest::qWait(10);  // no crossfade may start
    QVERIFY(rig.player.crossfades.isEmpty());
  }
};

// Runs with an event loop but without a GUI; the waits above need the former, and questions are
// answered by the rig's dialogs.
QTEST_GUILESS_MAIN(PlaybackControllerTest)
#include "playback_controller_test.moc"
