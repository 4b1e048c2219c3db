// The change of song stays gapless after the player has opened its file anew by itself: after a
// start that restores the saved session, and after the reload that drops an equalizer libmpv
// rejected. Two tones play into a PCM capture; the join is gapless when the capture holds exactly
// the samples of both, none added and none lost, and the engine went on to the second by itself.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "core/audio/mpv_audio_player_service.h"
#include "core/diagnostics/playback_log.h"
#include "playback_rig.h"
#include "support/run_task.h"
#include "support/tone_files.h"

using namespace std::chrono_literals;
using qlm::test::runTask;

namespace {

// Odd frame counts at the capture's rate, so that no resampling or block rounding hides a sample.
constexpr int kRate = 44100;
constexpr qint64 kFirstFrames = 33'077, kSecondFrames = 24'691;

qlm::PlayerServiceSettings captureTo(const QString& file) {
  qlm::PlayerServiceSettings s;
  s.audioOutput = "pcm:" + file;
  s.extraOptions = {{"ao-null-untimed", "yes"}};
  return s;
}

}  // namespace

class GaplessReopenTest : public QObject {
  Q_OBJECT
  QTemporaryDir files;

 private slots:
  void initTestCase() {
    QVERIFY(QDir(files.path()).mkpath("songs"));
    qlm::test::makeTone(files.filePath("songs"), "first.wav", double(kFirstFrames) / kRate, 440);
    qlm::test::makeTone(files.filePath("songs"), "second.wav", double(kSecondFrames) / kRate, 660);
  }

  void init() {
    QFile::remove(files.filePath("logs/player.log"));
    qlm::PlaybackLog::start(files.filePath("logs"));
  }
  // What the engines did, for a case that failed.
  void cleanup() {
    qlm::PlaybackLog::stop();
    QFile log(files.filePath("logs/player.log"));
    if (QTest::currentTestFailed() && log.open(QIODevice::ReadOnly)) qWarning().noquote() << log.readAll();
  }

  void theFirstChangeOfSongIsGapless_data() {
    QTest::addColumn<bool>("afterFilterFailure");
    QTest::newRow("after a restored session") << false;
    QTest::newRow("after a rejected equalizer") << true;
  }

  void theFirstChangeOfSongIsGapless() {
    QFETCH(bool, afterFilterFailure);
    const QString capture = files.filePath(QString("joined-%1.wav").arg(afterFilterFailure));
    qlm::test::FakeClock clock;
    int joins = 0, ends = 0;
    {
      qlm::MpvAudioPlayerService player(captureTo(capture), clock);
      qlm::test::PlaybackRig rig(player, files.path());
      rig.addTrack("first", 750, 0, "wav");
      rig.addTrack("second", 560, 0, "wav");
      runTask(rig.store->setStringList("last_session_ids", {"first", "second"}));
      runTask(rig.store->setString("last_session_state", R"({"index": 0})"));
      QSignalSpy filterFailed(&player, &qlm::AudioPlayerService::audioFilterFailed);
      if (afterFilterFailure) runTask(player.setAudioFilterChain("lavfi=[nosuchfilter]"));
      connect(&player, &qlm::AudioPlayerService::advanced, this, [&] { ++joins; });
      connect(&player, &qlm::AudioPlayerService::completed, this, [&] { ++ends; });

      runTask(rig.controller->restoreSession());
      if (afterFilterFailure) {
        QTRY_COMPARE_WITH_TIMEOUT(filterFailed.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 0s, 5000);  // reloaded
      }
      runTask(rig.controller->togglePlay());
      QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 10000);
      QCOMPARE(rig.queue.state().current()->id(), QString("second"));
      runTask(player.dispose());  // closing the engine finishes the capture's header
    }
    QCOMPARE(joins, 1);
    QCOMPARE(qlm::test::soxStat(capture, "Samples read"), double((kFirstFrames + kSecondFrames) * 2));
  }
};

QTEST_GUILESS_MAIN(GaplessReopenTest)
#include "gapless_reopen_test.moc"
