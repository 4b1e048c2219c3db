// What a listen holds, as the library file shows it after a user played songs by clicking them.
// A song of a second whose MP3 header claims twelve and a half hours is listed with that length
// until it has played: its listen then holds the second it played, and the list shows its true
// length. A click of a millisecond, played again and again under "Repeat One", counts a listen
// a second, not one each time round.

#include <QElapsedTimer>
#include <QtTest>

#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/false_length_mp3.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

namespace {

// The listened seconds of every listen of the song of that title.
QVariantList listenedSeconds(const AppFolders& folders, const QString& title) {
  return test::LibraryFile(folders).column(
      QStringLiteral("SELECT playedSec FROM PlayStat JOIN Track ON Track.id = PlayStat.trackId "
                     "WHERE Track.title = '%1'")
          .arg(title));
}

}  // namespace

class ListenedTimeJourneyTest : public QObject {
  Q_OBJECT

  // Each journey starts with an empty library of its own.
  std::optional<test::TempAppEnv> env_;
  std::optional<QTemporaryDir> music_;

  AppFolders folders() const { return env_->folders(); }

  void dropAndWaitForRows(WindowSession& s, int rows) {
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music_->path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.all(QStringLiteral("trackRow")).size(), rows, 20000);
  }

 private slots:
  void init() {
    test::failOnAnyWarning();
    env_.emplace();
    music_.emplace();
  }
  void cleanup() {
    music_.reset();
    env_.reset();
  }

  void aHeaderThatClaimsHoursCountsTheSecondThatPlayed() {
    QVERIFY(test::writeMp3WithFalseLength(music_->filePath("1 Liar.mp3"), 1.0));
    QVERIFY(test::makeAudioFile(music_->filePath("2 Omega.ogg"), 3));
    WindowSession s(folders());
    dropAndWaitForRows(s, 2);
    QCOMPARE(s.row(0)->property("title").toString(), QString("1 Liar"));
    QCOMPARE(s.row(0)->property("durationText").toString(), QString("12:32:19"));

    s.clickWhenStill(s.row(0));
    const auto story = [&] { return "the playback log:\n" + test::playbackLog(folders()).right(3000); };
    QTRY_VERIFY2_WITH_TIMEOUT(listenedSeconds(folders(), "1 Liar").size() == 1, qPrintable(story()), 10000);
    const double listened = listenedSeconds(folders(), "1 Liar").first().toDouble();
    QVERIFY2(listened > 0.3 && listened < 1.5,
             qPrintable(QString::number(listened) + " s listened; " + story()));
    const qint64 lengthMs = test::LibraryFile(folders())
                                .scalar(QStringLiteral("SELECT durationMs FROM Track WHERE title = '1 Liar'"))
                                .toLongLong();
    QVERIFY2(lengthMs > 300 && lengthMs < 1500, qPrintable(QString::number(lengthMs) + " ms stored"));
    QTRY_VERIFY(QStringList({"00:00", "00:01"}).contains(s.row(0)->property("durationText").toString()));
  }

  void aTinyFileUnderRepeatOneCountsAListenASecond() {
    QVERIFY(test::makeAudioFile(music_->filePath("Tick.aiff"), 0.0011));
    WindowSession s(folders());
    dropAndWaitForRows(s, 1);
    QElapsedTimer sinceFirstPlay;
    sinceFirstPlay.start();
    s.clickWhenStill(s.row(0));
    const auto listens = [&] { return test::LibraryFile(folders()).playCount(QStringLiteral("Tick")); };
    const auto story = [&] { return "the playback log:\n" + test::playbackLog(folders()).right(3000); };
    QTRY_COMPARE_WITH_TIMEOUT(listens(), 1, 10000);  // played once to its end; repeat is off

    test::clickOn(s, QStringLiteral("miniPlayerTapArea"));
    test::clickOn(s, QStringLiteral("repeatButton"));
    QTRY_VERIFY(s.menuEntry(QStringLiteral("2")) != nullptr);  // "Repeat One"
    s.clickWhenStill(s.menuEntry(QStringLiteral("2")));
    s.clickWhenStill(s.typed(QStringLiteral("TransportButton"), "label", QStringLiteral("Play / Pause")));
    QTest::qWait(3000);  // the file goes round for three seconds, as a user would leave it
    const QString log = test::playbackLog(folders());
    QVERIFY2(
        log.count(QLatin1String("went on to Tick.aiff")) + log.count(QLatin1String("open Tick.aiff")) >= 3,
        qPrintable("the file did not go round; " + story()));
    const qint64 counted = listens();
    const qint64 seconds = sinceFirstPlay.elapsed() / 1000;
    QVERIFY2(counted <= seconds + 1,
             qPrintable(QString("%1 listens in %2 s; ").arg(counted).arg(seconds) + story()));
  }
};

QTEST_MAIN(ListenedTimeJourneyTest)
#include "listened_time_journey_test.moc"
