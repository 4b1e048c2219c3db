// Files whose name tells another format than the one they hold (an MP3 saved as ".flac", a FLAC
// as ".mp3", an Ogg Vorbis as ".m4a"), met by the playback controller on a real (silent) engine:
// the engine goes by what the file holds, so each plays whole, counts as a listen, is told to
// nobody as a failure, and the track after it follows, clicked or reached without a gap.

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "core/audio/mpv_audio_player_service.h"
#include "playback_rig.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using qlm::test::runTask;

namespace {

// Real time: a file that fails shows at once, one that plays is seen playing on its own.
qlm::PlayerServiceSettings silent() {
  qlm::PlayerServiceSettings s;
  s.audioOutput = "null";
  return s;
}

constexpr double kMisnamedSeconds = 1.5;

}  // namespace

class MisnamedFilesTest : public QObject {
  Q_OBJECT
  QTemporaryDir files;
  qlm::SystemClock clock;

  // Encodes a tone as `holds` and saves it under the name `id`.`named`.
  bool makeMisnamed(const QString& id, const QString& holds, const QString& named) {
    const QString songs = files.filePath("songs/");
    return qlm::test::makeAudioFile(songs + id + "." + holds, kMisnamedSeconds) &&
           QFile::rename(songs + id + "." + holds, songs + id + "." + named);
  }

 private slots:
  void initTestCase() {
    QVERIFY(QDir(files.path()).mkpath("songs"));
    const QString songs = files.filePath("songs/");
    QVERIFY(qlm::test::makeAudioFile(songs + "first.wav", 1));
    QVERIFY(qlm::test::makeAudioFile(songs + "after.wav", 3));
    QVERIFY(makeMisnamed("mp3asflac", "mp3", "flac"));
    QVERIFY(makeMisnamed("flacasmp3", "flac", "mp3"));
    QVERIFY(makeMisnamed("oggasm4a", "ogg", "m4a"));
  }

  void aFileNamedAsAnotherFormatPlaysAndTheNextFollows_data() {
    QTest::addColumn<QString>("misnamed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("clicked");
    for (const auto& [id, extension] :
         {std::pair{"mp3asflac", "flac"}, std::pair{"flacasmp3", "mp3"}, std::pair{"oggasm4a", "m4a"}}) {
      QTest::newRow(qPrintable(QString(id) + ", clicked")) << QString(id) << QString(extension) << true;
      QTest::newRow(qPrintable(QString(id) + ", handed ahead")) << QString(id) << QString(extension) << false;
    }
  }

  void aFileNamedAsAnotherFormatPlaysAndTheNextFollows() {
    QFETCH(QString, misnamed);
    QFETCH(QString, extension);
    QFETCH(bool, clicked);
    qlm::MpvAudioPlayerService player(silent(), clock);
    qlm::test::PlaybackRig rig(player, files.path());
    rig.clock->advance(10'000);  // a failure's notice would not be held back
    const qint64 misnamedMs = qint64(kMisnamedSeconds * 1000);
    const QList<qlm::Track> list{rig.addTrack("first", 1000, 0, "wav"),
                                 rig.addTrack(misnamed, misnamedMs, 0, extension),
                                 rig.addTrack("after", 3000, 0, "wav")};
    QSignalSpy notices(&rig.notices, &qlm::NoticeService::noticeShown);
    QSignalSpy errors(&player, &qlm::AudioPlayerService::errorReported);
    // How far the misnamed file got while it was the current one and sounded.
    qlm::Micros furthest{0};
    connect(&player, &qlm::AudioPlayerService::positionChanged, this, [&](qlm::Micros position) {
      if (player.isPlaying() && rig.queue.state().current()->id() == misnamed)
        furthest = std::max(furthest, position);
    });

    QVERIFY(runTask(rig.controller->playContext(list, clicked ? 1 : 0)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.queue.state().current()->id() == "after" && player.isPlaying(), 10000);
    QVERIFY2(furthest > qlm::Micros{misnamedMs * 1000 / 2}, qPrintable(QString::number(furthest.count())));
    QCOMPARE(rig.track(misnamed).playCount, 1);
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > 300ms, 3000);
    QVERIFY(player.isPlaying());
    QCOMPARE(rig.queue.state().current()->id(), QString("after"));
    QVERIFY2(notices.isEmpty(), qPrintable(notices.value(0).value(0).toString()));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).value(0).toString()));
    runTask(player.dispose());
  }
};

QTEST_GUILESS_MAIN(MisnamedFilesTest)
#include "misnamed_files_test.moc"
