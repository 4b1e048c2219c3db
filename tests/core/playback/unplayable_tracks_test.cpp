// Files that cannot be played, met by the playback controller on a real (silent) engine: clicked,
// reached by the next button, or handed ahead at the end of the track before. The notice names
// the broken track, which never counts as a listen, never shows as playing, and playback stays
// on it: the track after it does not play in its place. A file that decodes but for which the audio
// output cannot be opened (a 1000 Hz WAV) is one of them, and so are FLACs that open but none of
// whose frames decode or can even be found: libmpv starts them, and ends the FLACs as if they had
// played out. A FLAC whose frames are scrambled may have a stray frame taken by its decoder among
// its errors, and libmpv ends it as played out and goes on to the next file: it is one of them too,
// however late libmpv tells its decoder's errors. A very short track before such a file still plays
// and counts.
// A WAV of one sample frame is not: at any speed but 1x libmpv's tempo filter crashed on it; it plays.
// Nor is a FLAC damaged only in its second half: it plays what decodes, and the next track follows.

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "core/audio/mpv_audio_player_service.h"
#include "playback_rig.h"
#include "support/audio_fixtures.h"
#include "support/broken_audio.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using qlm::test::runTask;

namespace {

enum class Reach { click, nextButton, trackEnd };
// When the speed is set: before the tiny file is reached, or after it has played out at 1x.
enum class SpeedSet { beforeClick, beforeTrackEnd, afterPlayedOut };

// Real time, so that the next button comes while the first track still plays; a track that
// wrongly plays shows as playing at once.
qlm::PlayerServiceSettings silent() {
  qlm::PlayerServiceSettings s;
  s.audioOutput = "null";
  return s;
}

}  // namespace

Q_DECLARE_METATYPE(Reach)
Q_DECLARE_METATYPE(SpeedSet)

class UnplayableTracksTest : public QObject {
  Q_OBJECT
  QTemporaryDir files;
  qlm::SystemClock clock;

 private slots:
  void initTestCase() {
    QVERIFY(QDir(files.path()).mkpath("songs"));
    const QString songs = files.filePath("songs/");
    QVERIFY(qlm::test::makeAudioFile(songs + "first.wav", 2));
    QVERIFY(qlm::test::makeAudioFile(songs + "after.aiff", 3.5));
    QVERIFY(qlm::test::makeAudioFile(songs + "long.wav", 8));
    qlm::test::writeRandomBytes(songs + "garbage.mp3");
    qlm::test::writeFlacWithBrokenStreamInfo(songs + "broken.flac");
    qlm::test::writeWavTheOutputRefuses(songs + "refused.wav");
    qlm::test::writeFlacWithDamagedFrames(songs + "damaged.flac");
    qlm::test::writeFlacWithoutFrames(songs + "frameless.flac");
    qlm::test::writeFlacWithScrambledFrames(songs + "scrambled2.flac", 2);
    qlm::test::writeFlacWithScrambledFrames(songs + "scrambled8.flac", 8);
    QVERIFY(qlm::test::makeAudioFile(songs + "blip1.wav", 0.001));
    QVERIFY(qlm::test::makeAudioFile(songs + "blip50.wav", 0.05));
    qlm::test::writeSingleFrameWav(songs + "tiny.wav");
    qlm::test::writeFlacDamagedInItsSecondHalf(songs + "halfdamaged2.flac", 2);
    qlm::test::writeFlacDamagedInItsSecondHalf(songs + "halfdamaged3.flac", 3);
    qlm::test::writeFlacDamagedInItsSecondHalf(songs + "halfdamaged6.flac", 6);
  }

  void aTrackThatCannotBePlayedStopsPlaybackOnItself_data() {
    QTest::addColumn<QString>("broken");
    QTest::addColumn<Reach>("reach");
    for (const QString broken : {"garbage.mp3", "broken.flac", "damaged.flac", "frameless.flac",
                                 "scrambled2.flac", "scrambled8.flac"}) {
      QTest::newRow(qPrintable(broken + ", clicked")) << broken << Reach::click;
      QTest::newRow(qPrintable(broken + ", next button")) << broken << Reach::nextButton;
      QTest::newRow(qPrintable(broken + ", handed ahead")) << broken << Reach::trackEnd;
    }
    // Only an output opened for the file refuses it; after another file the open output resamples it.
    QTest::newRow("refused.wav, clicked") << QString("refused.wav") << Reach::click;
  }

  void aTrackThatCannotBePlayedStopsPlaybackOnItself() {
    QFETCH(QString, broken);
    QFETCH(Reach, reach);
    qlm::MpvAudioPlayerService player(silent(), clock);
    qlm::test::PlaybackRig rig(player, files.path());
    rig.clock->advance(10'000);  // the first error notice is not held back
    const QList<qlm::Track> list{rig.addTrack("first", 2000, 0, "wav"),
                                 rig.addTrack(broken.section('.', 0, 0), 3000, 0, broken.section('.', 1)),
                                 rig.addTrack("after", 3500, 0, "aiff")};
    const QString brokenId = list[1].id;
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    bool playedBroken = false;
    connect(&player, &qlm::AudioPlayerService::playingChanged, this, [&](bool playing) {
      playedBroken = playedBroken || (playing && rig.queue.state().current()->id() == brokenId);
    });

    if (reach == Reach::click) {
      QVERIFY(runTask(rig.controller->playContext(list, 1)));
    } else {
      QVERIFY(runTask(rig.controller->playContext(list, 0)));
      if (reach == Reach::nextButton) {
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.position() > 100ms, 3000);
        runTask(rig.controller->next());
      }
    }
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 5000);
    QCOMPARE(notices.first().first().toString(), "Could not play Song " + brokenId);
    QTest::qWait(800);  // the track after it would be playing by now
    QCOMPARE(rig.queue.state().current()->id(), brokenId);
    QVERIFY(!player.isPlaying());
    // Reached without a gap from a track that sounded, the damaged FLACs show as playing until their
    // end comes at once: nothing tells before then that they will not sound. Nor does it when a stray
    // frame of a scrambled one decodes and sounds for a moment.
    const bool mayShowPlaying =
        broken.startsWith(QLatin1String("scrambled")) ||
        (broken.contains(QLatin1String("flac")) && broken != "broken.flac" && reach == Reach::trackEnd);
    if (!mayShowPlaying) QVERIFY(!playedBroken);
    QCOMPARE(rig.track(brokenId).playCount, 0);
    QCOMPARE(rig.track("after").playCount, 0);
    // The short first track counts once it has played, skipped or not.
    QCOMPARE(rig.track("first").playCount, reach == Reach::click ? 0 : 1);

    // Play again: the broken track is tried once more and still not counted or passed.
    runTask(rig.controller->togglePlay());
    QTest::qWait(500);  // it must neither count nor pass on to the next in this time
    QCOMPARE(rig.queue.state().current()->id(), brokenId);
    QCOMPARE(rig.track(brokenId).playCount, 0);
    QCOMPARE(rig.track("after").playCount, 0);
    runTask(player.dispose());
  }

  // Reached at the end of a track, with and without a crossfade: the track before it is heard to
  // its end, or faded out over its last seconds, and is never cut off. A file deleted after it was
  // queued fails at once, while the crossfade is still loading it.
  void theTrackBeforeOneThatCannotBePlayedIsHeardToItsEnd_data() {
    QTest::addColumn<QString>("broken");
    QTest::addColumn<int>("crossfade");
    for (const int seconds : {0, 3})
      for (const QString broken : {"gone.wav", "garbage.mp3"})
        QTest::newRow(qPrintable(broken + QString(", crossfade %1 s").arg(seconds))) << broken << seconds;
  }

  void theTrackBeforeOneThatCannotBePlayedIsHeardToItsEnd() {
    QFETCH(QString, broken);
    QFETCH(int, crossfade);
    qlm::test::FakeClock fadeClock;  // the fade moves only when the test moves it
    qlm::MpvAudioPlayerService player(silent(), fadeClock);
    qlm::test::PlaybackRig rig(player, files.path());
    rig.clock->advance(10'000);
    rig.crossfade->set(crossfade);
    const QList<qlm::Track> list{rig.addTrack("long", 8000, 0, "wav"),
                                 rig.addTrack(broken.section('.', 0, 0), 6000, 0, broken.section('.', 1)),
                                 rig.addTrack("after", 3500, 0, "aiff")};
    const QString brokenId = list[1].id;
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    qlm::Micros heardOfLong{0};
    connect(&player, &qlm::AudioPlayerService::positionChanged, this, [&](qlm::Micros position) {
      if (rig.queue.state().current()->id() == "long") heardOfLong = std::max(heardOfLong, position);
    });

    QVERIFY(runTask(rig.controller->playContext(list, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.position() > 100ms, 3000);
    runTask(player.seek(5500ms));
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 5000);
    QCOMPARE(notices.first().first().toString(), "Could not play Song " + brokenId);
    if (crossfade > 0) {
      // The last seconds still sound, fading out, and go quiet only at the end of the fade.
      QVERIFY(player.isCrossfading());
      fadeClock.advance(1200);
      QVERIFY(player.isCrossfading());
      QVERIFY(player.lastFadeVolumes().first > 10 && player.lastFadeVolumes().first < 95);
      fadeClock.advance(2000);
      QTRY_VERIFY_WITH_TIMEOUT(!player.isCrossfading(), 2000);
      QVERIFY(player.lastFadeVolumes().first < 1);
    } else {
      QVERIFY(heardOfLong > 7s);  // position reports come a few times a second
    }
    QTest::qWait(800);  // the track after it would be playing by now
    QCOMPARE(rig.queue.state().current()->id(), brokenId);
    QVERIFY(!player.isPlaying());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(rig.track("long").playCount, 1);
    QCOMPARE(rig.track(brokenId).playCount, 0);
    QCOMPARE(rig.track("after").playCount, 0);
    runTask(player.dispose());
  }

  void aVeryShortTrackBeforeABrokenOnePlaysAndCounts_data() {
    QTest::addColumn<QString>("blip");
    QTest::addColumn<QString>("broken");
    for (const QString blip : {"blip1", "blip50"})
      for (const QString broken : {"scrambled2.flac", "scrambled8.flac", "damaged.flac"})
        QTest::newRow(qPrintable(blip + " before " + broken)) << blip << broken;
  }

  void aVeryShortTrackBeforeABrokenOnePlaysAndCounts() {
    QFETCH(QString, blip);
    QFETCH(QString, broken);
    qlm::MpvAudioPlayerService player(silent(), clock);
    qlm::test::PlaybackRig rig(player, files.path());
    rig.clock->advance(10'000);
    const QList<qlm::Track> list{rig.addTrack(blip, 0, 0, "wav"),
                                 rig.addTrack(broken.section('.', 0, 0), 3000, 0, broken.section('.', 1)),
                                 rig.addTrack("after", 3500, 0, "aiff")};
    const QString brokenId = list[1].id;
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);

    QVERIFY(runTask(rig.controller->playContext(list, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 5000);
    QCOMPARE(notices.first().first().toString(), "Could not play Song " + brokenId);
    QTest::qWait(800);  // the track after it would be playing by now
    QCOMPARE(rig.queue.state().current()->id(), brokenId);
    QVERIFY(!player.isPlaying());
    QCOMPARE(rig.track(blip).playCount, 1);
    QCOMPARE(rig.track(brokenId).playCount, 0);
    QCOMPARE(rig.track("after").playCount, 0);
    runTask(player.dispose());
  }

  // libmpv skips the frames that do not decode, so the file ends soon after its first half.
  void aTrackDamagedInItsSecondHalfPlaysAndTheNextFollows_data() {
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<Reach>("reach");
    for (const QString damaged : {"halfdamaged2", "halfdamaged3", "halfdamaged6"}) {
      QTest::newRow(qPrintable(damaged + ", clicked")) << damaged << Reach::click;
      QTest::newRow(qPrintable(damaged + ", handed ahead")) << damaged << Reach::trackEnd;
    }
  }

  void aTrackDamagedInItsSecondHalfPlaysAndTheNextFollows() {
    QFETCH(QString, damaged);
    QFETCH(Reach, reach);
    qlm::MpvAudioPlayerService player(silent(), clock);
    qlm::test::PlaybackRig rig(player, files.path());
    rig.clock->advance(10'000);
    const QList<qlm::Track> list{rig.addTrack("first", 2000, 0, "wav"),
                                 rig.addTrack(damaged, damaged.right(1).toInt() * 1000, 0, "flac"),
                                 rig.addTrack("after", 3500, 0, "aiff")};
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    // Reached without a gap, the player plays on: its position tells that the damaged file sounds.
    bool playedDamaged = false;
    connect(&player, &qlm::AudioPlayerService::positionChanged, this, [&](qlm::Micros position) {
      playedDamaged = playedDamaged || (player.isPlaying() && position > 100ms &&
                                        rig.queue.state().current()->id() == damaged);
    });

    QVERIFY(runTask(rig.controller->playContext(list, reach == Reach::click ? 1 : 0)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.queue.state().current()->id() == "after" && player.isPlaying(), 12000);
    QVERIFY(playedDamaged);
    QCOMPARE(rig.track(damaged).playCount, 1);
    QTest::qWait(500);  // the damaged file's last errors, told late, must not be charged to the next
    for (const QList<QVariant>& notice : std::as_const(notices))
      QVERIFY2(notice.first().toString() != "Could not play Song after", "the next track was named");
    QVERIFY(player.isPlaying());
    runTask(player.dispose());
  }

  void aSingleFrameFileAtAnotherSpeedPlaysAndPlaybackGoesOn_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<SpeedSet>("set");
    for (const double speed : {1.5, 2.0}) {
      const QByteArray x = QByteArray::number(speed) + "x";
      QTest::newRow(x + ", clicked") << speed << SpeedSet::beforeClick;
      QTest::newRow(x + ", reached without a gap") << speed << SpeedSet::beforeTrackEnd;
      QTest::newRow(x + ", set once it played out") << speed << SpeedSet::afterPlayedOut;
    }
  }

  void aSingleFrameFileAtAnotherSpeedPlaysAndPlaybackGoesOn() {
    QFETCH(double, speed);
    QFETCH(SpeedSet, set);
    qlm::MpvAudioPlayerService player(silent(), clock);
    qlm::test::PlaybackRig rig(player, files.path());
    rig.clock->advance(10'000);
    const QList<qlm::Track> list{rig.addTrack("first", 2000, 0, "wav"), rig.addTrack("tiny", 0, 0, "wav"),
                                 rig.addTrack("after", 3500, 0, "aiff")};
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    const auto playsAfter = [&] {
      return rig.queue.state().current()->id() == "after" && player.isPlaying();
    };

    if (set == SpeedSet::afterPlayedOut) {
      // Played at 1x as the last of its queue, it stands at its end when the speed changes.
      QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
      QVERIFY(runTask(rig.controller->playContext(list.mid(0, 2), 1)));
      QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
      runTask(player.setRate(speed));
      QTest::qWait(500);  // libmpv's core thread would have died by now
      QVERIFY(runTask(rig.controller->playContext(list, 1)));
    } else {
      runTask(player.setRate(speed));
      QVERIFY(runTask(rig.controller->playContext(list, set == SpeedSet::beforeClick ? 1 : 0)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(playsAfter(), 8000);
    QCOMPARE(player.rate(), speed);
    QCOMPARE(notices.size(), 0);
    runTask(player.dispose());
  }
};

QTEST_GUILESS_MAIN(UnplayableTracksTest)
#include "unplayable_tracks_test.moc"
