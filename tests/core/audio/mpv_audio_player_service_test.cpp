// The player service against real libmpv engines with no sound device (ao=null); untimed where the
// test does not need real time, and a PCM capture that sox measures where the output level matters.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "core/audio/audio_file_types.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/utils/guarded.h"
#include "support/broken_audio.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/tone_files.h"

using namespace std::chrono_literals;
using qlm::Micros;

namespace {

qlm::PlayerServiceSettings untimed() {
  qlm::PlayerServiceSettings s;
  s.audioOutput = "null";
  s.extraOptions = {{"ao-null-untimed", "yes"}};
  return s;
}

// Real time, where a test must see a long file playing.
qlm::PlayerServiceSettings realTime() {
  qlm::PlayerServiceSettings s;
  s.audioOutput = "null";
  return s;
}

// Real time, with a simulated device buffer of `seconds`.
qlm::PlayerServiceSettings withDeviceBuffer(int seconds) {
  qlm::PlayerServiceSettings s = realTime();
  s.extraOptions = {{"ao-null-buffer", QString::number(seconds)}};
  return s;
}

}  // namespace

class MpvAudioPlayerServiceTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  qlm::test::FakeClock clock;
  QString shortTone, midTone, longTone, otherTone;

 private slots:
  void initTestCase() {
    shortTone = qlm::test::makeTone(dir.path(), "short.wav", 0.5);
    midTone = qlm::test::makeTone(dir.path(), "mid.wav", 1.5);
    longTone = qlm::test::makeTone(dir.path(), "long.flac", 20, 1000);
    otherTone = qlm::test::makeTone(dir.path(), "other.ogg", 20, 660);
  }

  void playsAFileToItsEndAndReportsCompletion() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
    QSignalSpy playing(&player, &qlm::AudioPlayerService::playingChanged);
    qlm::test::runTask(player.open(shortTone));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
    QVERIFY(playing.contains(QVariantList{true}));
    // At the end the file stays loaded ("keep-open") and is not counted as playing.
    QVERIFY(!player.isPlaying());
    QVERIFY(player.duration() > 400ms);
  }

  // An engine takes its settings after it starts; one closed before it took them (a player made
  // and closed at once, as a short run or a test does) has nothing to report.
  void aPlayerClosedBeforeItsEngineTookItsSettingsReportsNoFailure() {
    QTest::failOnWarning(QRegularExpression("failed"));
    {
      qlm::MpvAudioPlayerService player(untimed(), clock);
      qlm::test::runTask(player.dispose());
    }
    { qlm::MpvAudioPlayerService closedAtOnce(untimed(), clock); }
    QTest::qWait(100);  // the closed engines' settings come back in later turns
  }

  // Work that was still waiting when the player closed (the next song of one that ended just as
  // the program quits) unwinds as work whose owner went, which is told nowhere: nothing failed.
  void workAfterThePlayerClosedUnwindsAsItsOwnerGone() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    qlm::test::runTask(player.dispose());
    const auto unwindsQuietly = [](qlm::Task<void> work) {
      try {
        qlm::test::runTask(std::move(work));
      } catch (const qlm::OwnerGone& gone) {
        return !gone.failure;
      } catch (...) {
      }
      return false;
    };
    QVERIFY(unwindsQuietly(player.open(shortTone)));
    QVERIFY(unwindsQuietly(player.seek(1s)));
    QVERIFY(unwindsQuietly(player.togglePlay()));
  }

  void completionWaitsUntilTheOutputHasPlayedTheEnd() {
    // A simulated device with a one-second buffer takes the whole half-second file at once; the
    // track has ended only when the device has played it, else the next open cuts its end off.
    qlm::MpvAudioPlayerService player(withDeviceBuffer(1), clock);
    QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    qlm::test::runTask(player.open(shortTone));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
    QVERIFY2(sinceOpen.elapsed() >= 400, qPrintable(QString("ended after %1 ms").arg(sinceOpen.elapsed())));
  }

  void aPauseBeforeTheOutputPlayedTheEndIsNoEnd() {
    // The device takes the whole 1.5 s tone at once: the file is at its end long before it sounded.
    qlm::MpvAudioPlayerService player(withDeviceBuffer(2), clock);
    QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
    qlm::test::runTask(player.open(midTone));
    QTest::qWait(100);  // time for the device to take the whole tone, which nothing here reports
    qlm::test::runTask(player.pause());
    QTest::qWait(600);  // nothing may end while paused, though the file's end was fed long ago
    QCOMPARE(completed.size(), 0);
    qlm::test::runTask(player.togglePlay());
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
  }

  void aFileOpenedAfterAnotherEndedPlaysToo() {
    // The end of a track leaves the engine drained; the next open must play, not stay paused.
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
    qlm::test::runTask(player.open(shortTone));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
    QTest::qWait(200);  // the engine settles drained at the end before the next open, as a user's would
    qlm::test::runTask(player.open(shortTone));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 2, 5000);
  }

  void aFileHandedAheadFollowsWithoutAGapOrAnOpen() {
    // Handed while paused, so that the first file cannot play out before the engine has the next.
    const QString capture = dir.filePath("joined.wav");
    qlm::PlayerServiceSettings s;
    s.audioOutput = "pcm:" + capture;
    s.extraOptions = {{"ao-null-untimed", "yes"}};
    {
      qlm::MpvAudioPlayerService player(s, clock);
      QSignalSpy advanced(&player, &qlm::AudioPlayerService::advanced);
      QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
      qlm::test::runTask(player.open(shortTone, std::nullopt, false));
      player.setNext(midTone);
      player.setNext(midTone);  // the same file again changes nothing
      qlm::test::runTask(player.togglePlay());
      QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
      QCOMPARE(advanced.size(), 1);
      QCOMPARE(advanced.first().first().toString(), midTone);
      QVERIFY(player.duration() > 1400ms);  // the second file is loaded
      qlm::test::runTask(player.dispose());
    }
    // Every sample of both files, one after the other: 0.5 s and 1.5 s at 44.1 kHz, two channels.
    QCOMPARE(qlm::test::soxStat(capture, "Samples read"), double((22050 + 66150) * 2));
  }

  void theFileHandedLastIsTheOneThatFollows() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy advanced(&player, &qlm::AudioPlayerService::advanced);
    qlm::test::runTask(player.open(shortTone, std::nullopt, false));
    player.setNext(longTone);
    player.setNext(midTone);
    qlm::test::runTask(player.togglePlay());
    QTRY_COMPARE_WITH_TIMEOUT(advanced.size(), 1, 5000);
    QCOMPARE(advanced.first().first().toString(), midTone);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(player.duration().count() - 1'500'000) < 50'000, 3000);
  }

  void aDroppedOrReplacedNextFileNeverPlays() {
    struct Case {
      const char* name;
      bool dropByOpen;
    };
    for (const Case& c : {Case{"dropped", false}, Case{"replaced by an open", true}}) {
      qlm::MpvAudioPlayerService player(untimed(), clock);
      QSignalSpy advanced(&player, &qlm::AudioPlayerService::advanced);
      QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
      qlm::test::runTask(player.open(longTone, std::nullopt, false));
      player.setNext(midTone);
      if (c.dropByOpen) {
        qlm::test::runTask(player.open(shortTone, std::nullopt, false));
      } else {
        player.setNext(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 19s, 3000);
        qlm::test::runTask(player.seek(19s));
      }
      qlm::test::runTask(player.togglePlay());
      QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
      QVERIFY2(advanced.isEmpty(), c.name);
    }
  }

  void aNextFileThatCannotBeOpenedMovesOnAndStopsThere_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    QTest::newRow("missing") << "missing-next.mp3" << QByteArray();
    QTest::newRow("empty") << "empty-next.ogg" << QByteArray("");
    QTest::newRow("random bytes") << "noise-next.mp3" << QByteArray(48 * 1024, '\x5a');
    QTest::newRow("broken stream info") << "broken-next.flac" << QByteArray("broken");
  }

  void aNextFileThatCannotBeOpenedMovesOnAndStopsThere() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString next = dir.filePath(name);
    if (content == "broken") {
      qlm::test::writeFlacWithBrokenStreamInfo(next);
    } else if (!content.isNull()) {
      QFile file(next);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    qlm::MpvAudioPlayerService player(untimed(), clock);
    // The error is told after the move, so that whoever names the failed track names this one.
    // The queue then hands the file after it, which must not play in its place.
    QStringList events;
    connect(&player, &qlm::AudioPlayerService::advanced, this, [&](const QString& path) {
      events << "advanced " + QFileInfo(path).fileName();
      player.setNext(midTone);
    });
    connect(&player, &qlm::AudioPlayerService::errorReported, this, [&] { events << "error"; });
    connect(&player, &qlm::AudioPlayerService::completed, this, [&] { events << "completed"; });
    qlm::test::runTask(player.open(shortTone, std::nullopt, false));
    player.setNext(next);
    qlm::test::runTask(player.togglePlay());
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("error"), 5000);
    QCOMPARE(events.first(), "advanced " + name);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 3000);
    QTest::qWait(500);  // untimed, the file after it would have played out by now
    QCOMPARE(events.filter("advanced").size(), 1);
    QVERIFY2(!events.contains("completed"), qPrintable(events.join(", ")));
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.duration(), Micros{0});
  }

  // As when a track is clicked: the file is opened, and the queue at once hands the next one.
  void aFileThatCannotBePlayedIsNeitherPlayingNorFollowed_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("random bytes") << "garbage.mp3";
    QTest::newRow("broken stream info") << "broken.flac";
  }

  void aFileThatCannotBePlayedIsNeitherPlayingNorFollowed() {
    QFETCH(QString, name);
    const QString broken = dir.filePath(name);
    if (name.endsWith(".flac"))
      qlm::test::writeFlacWithBrokenStreamInfo(broken);
    else
      qlm::test::writeRandomBytes(broken);
    for (const bool fromAPlayingTrack : {false, true}) {
      qlm::MpvAudioPlayerService player(untimed(), clock);
      if (fromAPlayingTrack) {
        QSignalSpy sounding(&player, &qlm::AudioPlayerService::playingChanged);
        qlm::test::runTask(player.open(longTone));
        // Untimed, the tone may play out at once: it has sounded once it showed as playing.
        QTRY_VERIFY_WITH_TIMEOUT(sounding.contains(QVariantList{true}), 3000);
        player.setNext(midTone);  // the queue hands its next before the new open
      }
      QSignalSpy playing(&player, &qlm::AudioPlayerService::playingChanged);
      QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
      QSignalSpy advanced(&player, &qlm::AudioPlayerService::advanced);
      QSignalSpy errors(&player, &qlm::AudioPlayerService::errorReported);
      qlm::test::runTask(player.open(broken));
      player.setNext(midTone);
      QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 3000);
      QTest::qWait(500);  // untimed, the next file would have played out by now
      QVERIFY2(!playing.contains(QVariantList{true}), qPrintable(name));
      QVERIFY(!player.isPlaying());
      QCOMPARE(completed.size(), 0);
      QCOMPARE(advanced.size(), 0);
      QCOMPARE(player.duration(), Micros{0});
    }
  }

  void aPlayableFileAfterAFailedOneStillGetsItsNext() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy advanced(&player, &qlm::AudioPlayerService::advanced);
    QSignalSpy errors(&player, &qlm::AudioPlayerService::errorReported);
    qlm::test::runTask(player.open(qlm::test::writeRandomBytes(dir.filePath("noise.mp3"))));
    player.setNext(midTone);
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 3000);
    qlm::test::runTask(player.open(shortTone, std::nullopt, false));
    player.setNext(midTone);
    qlm::test::runTask(player.togglePlay());
    QTRY_COMPARE_WITH_TIMEOUT(advanced.size(), 1, 5000);
    QCOMPARE(advanced.first().first().toString(), midTone);
  }

  void idleEngineIsNotPlayingEvenWhenUnpaused() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    qlm::test::runTask(player.togglePlay());
    QTest::qWait(100);  // nothing to play: it must not start within a few engine turns
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.duration(), Micros{0});
  }

  void openAtAStartPositionSeeksOnceTheDurationIsKnown() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    qlm::test::runTask(player.open(longTone, Micros{12s}, false));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(player.position().count() - 12'000'000) < 100'000, 3000);
    QVERIFY(!player.isPlaying());
  }

  void openAtZeroDoesNotSeek() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    qlm::test::runTask(player.open(longTone, Micros{0}, false));
    QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 19s, 3000);  // a seek would come once it is known
    QVERIFY(player.position() < 100ms);
  }

  void aSupersededOpenDoesNotSeek() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    auto first = player.open(longTone, Micros{15s}, false);
    auto second = player.open(otherTone, std::nullopt, false);
    qlm::test::runTask(std::move(first));
    qlm::test::runTask(std::move(second));
    QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 0s, 3000);  // a seek would come once it is known
    QVERIFY2(player.position() < 1s, qPrintable(QString::number(player.position().count())));
  }

  void volumeAndPreGainAreClampedIntoTheEngineVolume() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    player.setVolume(150);
    QCOMPARE(player.volume(), 100.0);
    player.setPreGainDb(30);
    QCOMPARE(player.preGainDb(), 24.0);
    QVERIFY(std::abs(player.activeEngineVolume() - 251.19) < 0.01);
    player.setVolume(-5);
    QCOMPARE(player.volume(), 0.0);
    QCOMPARE(player.activeEngineVolume(), 0.0);
  }

  void outputAmplitudeFollowsTheCubicVolumeAndLinearPreGain() {
    struct Case {
      double volume, preGainDb, expected;
    };
    // A tone of amplitude 0.5: amplitude out = 0.5 * (volume/100)^3 * 10^(dB/20).
    for (const Case& c : {Case{100, 0, 0.5}, Case{50, 0, 0.0625}, Case{100, -6, 0.5 * 0.501187}}) {
      const QString capture = dir.filePath(QString("capture-%1-%2.wav").arg(c.volume).arg(c.preGainDb));
      qlm::PlayerServiceSettings s;
      s.audioOutput = "pcm:" + capture;
      s.extraOptions = {{"ao-null-untimed", "yes"}};
      {
        qlm::MpvAudioPlayerService player(s, clock);
        player.setVolume(c.volume);
        player.setPreGainDb(c.preGainDb);
        QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
        qlm::test::runTask(player.open(shortTone));
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
        qlm::test::runTask(player.dispose());
      }
      const double peak = qlm::test::soxStat(capture, "Maximum amplitude");
      QVERIFY2(std::abs(peak - c.expected) < 0.01,
               qPrintable(QString("peak %1 for volume %2, %3 dB").arg(peak).arg(c.volume).arg(c.preGainDb)));
    }
  }

  void aFileThatCannotBeOpenedIsReportedAsAnError() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy errors(&player, &qlm::AudioPlayerService::errorReported);
    qlm::test::runTask(player.open(dir.filePath("missing.mp3")));
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 3000);
    QVERIFY(errors.first().first().toString().contains("missing.mp3"));
  }

  void aRejectedFilterChainIsRemovedAndThePausedTrackStaysPaused() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy failed(&player, &qlm::AudioPlayerService::audioFilterFailed);
    QSignalSpy errors(&player, &qlm::AudioPlayerService::errorReported);
    player.setPreGainDb(-6);
    qlm::test::runTask(player.setAudioFilterChain("lavfi=[nosuchfilter]"));
    qlm::test::runTask(player.open(longTone, std::nullopt, false));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 3000);
    QCOMPARE(player.audioFilterChain(), QString());
    QCOMPARE(player.preGainDb(), 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 19s, 3000);  // reopened
    QTest::qWait(200);  // and it must not start playing after the reopening
    QVERIFY(!player.isPlaying());
    QVERIFY(errors.isEmpty());
  }

  // Away from 1x every engine's chain ends with the padding that keeps the tempo filter from crashing
  // on a tiny file; what the filter chain reads back is still only the caller's, which the
  // equalizer's check of its graph relies on.
  void theChainReadBackAtAnotherSpeedIsTheCallersOwn() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    qlm::test::runTask(player.setRate(2));
    QCOMPARE(player.audioFilterChain(), QString());
    qlm::test::runTask(player.setAudioFilterChain("lavfi=[volume=0.5]"));
    QVERIFY2(player.audioFilterChain().contains("volume=0.5") && !player.audioFilterChain().contains("apad"),
             qPrintable(player.audioFilterChain()));
    qlm::test::runTask(player.setRate(1));
    QVERIFY(player.audioFilterChain().contains("volume=0.5"));
    qlm::test::runTask(player.setAudioFilterChain("lavfi=[nosuchfilter]"));
    qlm::test::runTask(player.setRate(1.5));
    QSignalSpy failed(&player, &qlm::AudioPlayerService::audioFilterFailed);
    QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
    qlm::test::runTask(player.open(shortTone));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 3000);
    QCOMPARE(player.audioFilterChain(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);  // reopened, and played at 1.5x
    qlm::test::runTask(player.dispose());
  }

  void aFilterFailureDuringAnOpenWaitsForItAndReloadsTheFileOpenedLast() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    QSignalSpy failed(&player, &qlm::AudioPlayerService::audioFilterFailed);
    qlm::test::runTask(player.setAudioFilterChain("lavfi=[nosuchfilter]"));
    // The first open's filter failure arrives while the second open is queued or loading.
    auto first = player.open(longTone, std::nullopt, false);
    auto second = player.open(midTone, std::nullopt, false);
    qlm::test::runTask(std::move(first));
    qlm::test::runTask(std::move(second));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 1s, 3000);
    QTest::qWait(300);  // no later reload may bring the first file back
    QVERIFY2(player.duration() < 2s, "the recovery reloaded the file of the first open");
    QVERIFY(!player.isPlaying());
  }

  void crossfadeRunsOnASecondEngineAndKeepsItAsTheSpare() {
    // Untimed, a 20 s file can play out between two looks at the playing flag.
    qlm::MpvAudioPlayerService player(realTime(), clock);
    qlm::test::runTask(player.open(longTone));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 3000);
    player.setVolume(80);
    qlm::test::runTask(player.crossfadeTo(otherTone, 400ms));
    QVERIFY(player.isCrossfading());
    QCOMPARE(player.engineCount(), 2);
    // Halfway both engines play at cos(pi/4) = sin(pi/4) of the amplitude: equal power.
    clock.advance(200);
    const double half = 80 * std::cbrt(std::sqrt(0.5));
    QVERIFY(std::abs(player.lastFadeVolumes().first - half) < 1e-6);
    QVERIFY(std::abs(player.lastFadeVolumes().second - half) < 1e-6);
    QVERIFY(player.isCrossfading());
    clock.advance(200);  // the last tick ends the fade
    QTRY_VERIFY_WITH_TIMEOUT(!player.isCrossfading(), 2000);
    QCOMPARE(player.lastFadeVolumes().second, 80.0);
    QCOMPARE(player.engineCount(), 2);
    QCOMPARE(player.activeEngineVolume(), 80.0);
    // The second fade swaps the two engines; no third one appears.
    qlm::test::runTask(player.crossfadeTo(longTone, 100ms));
    QCOMPARE(player.engineCount(), 2);
    qlm::test::runTask(player.pause());  // ends the fade at once
    QVERIFY(!player.isCrossfading());
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 2000);
  }

  void disposeTwiceDisposesOnce() {
    qlm::MpvAudioPlayerService player(untimed(), clock);
    auto a = player.dispose();
    auto b = player.dispose();
    qlm::test::runTask(std::move(a));
    qlm::test::runTask(std::move(b));
    QCOMPARE(player.engineCount(), 0);
    QVERIFY_THROWS_EXCEPTION(qlm::OwnerGone, qlm::test::runTask(player.seek(1s)));
  }

  void acceptsAudioFileExtensions() {
    QVERIFY(qlm::isAudioFile("/music/Song.MP3"));
    QVERIFY(qlm::isAudioFile("a.opus"));
    QVERIFY(!qlm::isAudioFile("/music/noextension"));
    QVERIFY(!qlm::isAudioFile("/music/video.mp4"));
    QVERIFY(!qlm::isAudioFile("/music/album.flac/track"));
  }
};

QTEST_GUILESS_MAIN(MpvAudioPlayerServiceTest)
#include "mpv_audio_player_service_test.moc"
