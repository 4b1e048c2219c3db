// The playback log of a real (silent) engine that is given a file none of whose frames decode:
// libmpv's errors for every frame fold into a few lines, and the player's own lines about that
// file and about the file opened after it are all in the log.

#include <QSignalSpy>
#include <QtTest>

#include "core/audio/mpv_audio_player_service.h"
#include "core/diagnostics/playback_log.h"
#include "core/utils/clock.h"
#include "support/audio_fixtures.h"
#include "support/broken_audio.h"
#include "support/run_task.h"

using qlm::PlaybackLog;
using qlm::test::runTask;

namespace {

QStringList messagesIn(const QString& logPath) {
  QFile f(logPath);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList out;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
    out << line.section(QStringLiteral("  "), 1);
  return out;
}

}  // namespace

class PlaybackLogEngineTest : public QObject {
  Q_OBJECT
 private slots:
  void aDamagedFileLeavesThePlayersOwnLinesInTheLog() {
    QTemporaryDir dir;
    const QString damaged = qlm::test::writeFlacWithDamagedFrames(dir.filePath("damaged.flac"));
    QVERIFY(qlm::test::makeAudioFile(dir.filePath("good.wav"), 2));
    PlaybackLog::start(dir.filePath("logs"));
    {
      qlm::SystemClock clock;
      qlm::PlayerServiceSettings settings;
      settings.audioOutput = "null";
      qlm::MpvAudioPlayerService player(settings, clock);
      QSignalSpy completed(&player, &qlm::AudioPlayerService::completed);
      QSignalSpy errors(&player, &qlm::AudioPlayerService::errorReported);
      runTask(player.open(damaged));
      QTRY_VERIFY_WITH_TIMEOUT(completed.count() + errors.count() > 0, 10000);
      runTask(player.open(dir.filePath("good.wav")));
      QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 5000);
      runTask(player.dispose());
    }
    PlaybackLog::stop();

    const QStringList lines = messagesIn(dir.filePath("logs/player.log"));
    const QString all = lines.join('\n');
    QVERIFY2(lines.contains("open damaged.flac"), qPrintable(all));
    const qsizetype next = lines.indexOf("open good.wav");
    QVERIFY2(next > 0 && lines.indexOf("playing", next) > next, qPrintable(all));
    QVERIFY2(!lines.filter(QRegularExpression(" \\.\\.\\. repeated \\d+ times$")).isEmpty(), qPrintable(all));
    QVERIFY2(lines.filter(" mpv ").size() <= PlaybackLog::engineLinesPerMinute, qPrintable(all));
    QVERIFY2(!lines.contains("(more lines this minute left out)"), qPrintable(all));
  }
};

QTEST_GUILESS_MAIN(PlaybackLogEngineTest)
#include "playback_log_engine_test.moc"
