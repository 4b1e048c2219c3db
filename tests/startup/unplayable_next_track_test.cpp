// The whole application playing on by itself from a short track into a file that the engine cannot
// open, with the now-playing screen shown: the player moves on to that file, tells the user once
// that it could not be played, shows it as not playing, and goes on working.

#include <QtTest>

#include "app_start.h"
#include "core/db/live_track_results.h"
#include "core/db/track_repository.h"
#include "core/diagnostics/playback_log.h"
#include "core/playback/playback_controller.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "features/library/scan/scan_providers.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "support/run_task.h"
#include "support/tone_files.h"

class UnplayableNextTrackTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { qlm::PlaybackLog::stop(); }

  void playingOnIntoAnUnplayableFileSaysSoAndStops_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QByteArray noise(64 * 1024, 0);
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << noise;
  }

  void playingOnIntoAnUnplayableFileSaysSoAndStops() {
    QFETCH(QByteArray, content);
    qlm::test::AppStart start;
    // Stray songs are imported at start; titles come from the names, so "a" plays before "b".
    QDir().mkpath(start.songs());
    qlm::test::makeTone(start.songs(), "a.wav", 0.6);
    qlm::test::writeFile(start.songs() + "/b.ogg", content);
    QVERIFY(start.run());
    start.engine.window().show();  // the screens draw, as in the program
    qlm::ProviderContainer& c = *start.app->container();

    auto tracks = c.read(qlm::trackRepositoryProvider).all();
    QTRY_COMPARE_WITH_TIMEOUT(tracks->size(), 2, 15000);
    const QList<qlm::Track> list = tracks->toList();
    QCOMPARE(list[0].title, QString("a"));
    const QString unplayableId = list[1].id;
    // The stray import tells its own end ("2 Tracks Added") once it is free again; that notice is
    // not the player's, so the test listens only after it.
    const qlm::ScanService& scan = c.read(qlm::scanServiceProvider);
    QTRY_VERIFY_WITH_TIMEOUT(scan.isFree(), 15000);

    QStringList notices;
    connect(&c.read(qlm::noticeServiceProvider), &qlm::NoticeService::noticeShown, this,
            [&](const QString& text) { notices << text; });
    c.read(qlm::nowPlayingVisibleProvider).set(true);
    const qlm::PlayerStatus& status = c.read(qlm::playerStatusProvider);
    const qlm::QueueController& queue = c.read(qlm::queueControllerProvider);

    QVERIFY(qlm::test::runTask(c.read(qlm::playbackControllerProvider).playContext(list, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(status.playing(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(queue.state().current()->id(), unplayableId, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(notices, QStringList{"Could not play b"}, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!status.playing(), 5000);
    QVERIFY(c.read(qlm::nowPlayingVisibleProvider).get());

    // The player still works: the first track plays again from the queue. Its start comes
    // through the same engine after anything that engine still had to say about the failed file,
    // so a second notice for it would be here by then.
    qlm::test::runTask(c.read(qlm::playbackControllerProvider).playQueueItem(0));
    QTRY_VERIFY_WITH_TIMEOUT(status.playing(), 5000);
    QCOMPARE(notices, QStringList{"Could not play b"});
  }
};

QTEST_MAIN(UnplayableNextTrackTest)
#include "unplayable_next_track_test.moc"
