// A song that cannot be played, as a user meets it: a folder of two good songs and a file of
// random bytes named like an MP3 is dropped on the window. Clicking the broken song, letting the
// song before it play out, or pressing Next from that song: each time the notice names the broken
// song, the player does not show it playing, playback stays on it, and neither it nor the good
// song after it gets a listen in the library file. Songs that open but never sound (a WAV the
// audio output refuses, a FLAC none of whose frames decode) are met the same way when clicked. A song of a
// single sample frame is not broken: at the speed an earlier session left, it plays and the song after it
// follows.

#include <QElapsedTimer>
#include <QtTest>

#include "journey.h"
#include "stored_library.h"
#include "support/audio_fixtures.h"
#include "support/broken_audio.h"
#include "support/temp_app_env.h"

using namespace qlm;
using test::WindowSession;

namespace {

// Every text shown inside `item`, deepest items included.
QStringList textsIn(QQuickItem* item) {
  QStringList texts;
  QList<QQuickItem*> pending{item};
  while (!pending.isEmpty()) {
    QQuickItem* next = pending.takeLast();
    if (!next->isVisible()) continue;
    const QString text = next->property("text").toString();
    if (!text.isEmpty()) texts.append(text);
    pending.append(next->childItems());
  }
  return texts;
}

QQuickItem* miniButton(WindowSession& s, const QString& label) {
  return s.typed(QStringLiteral("MiniButton"), "label", label);
}

bool showsPauseButton(WindowSession& s) {
  QQuickItem* button = miniButton(s, QStringLiteral("Play / Pause"));
  return button && button->property("icon").toString().contains(QLatin1String("pause"));
}

}  // namespace

class UnplayableJourneyTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QTemporaryDir music_;

  // The notice names the broken song; for a while after it the player shows the broken song,
  // paused, and nothing plays in its place.
  void expectStuckOnTheBrokenSong(WindowSession& s, const AppFolders& folders,
                                  const QString& title = QStringLiteral("garbage")) {
    const auto playCount = [&](const QString& song) { return test::LibraryFile(folders).playCount(song); };
    QTRY_VERIFY2_WITH_TIMEOUT(
        test::showsText(s, "Could not play " + title),
        qPrintable("no notice; the playback log:\n" + test::playbackLog(folders).right(3000)), 8000);
    QElapsedTimer watched;
    watched.start();
    // Longer than the 3.5 s song after it, which would have ended and counted by then.
    while (watched.elapsed() < 4500) {
      QVERIFY2(!showsPauseButton(s),
               qPrintable("the player shows the broken song playing; the playback log:\n" +
                          test::playbackLog(folders).right(3000)));
      QTest::qWait(50);  // watches that nothing plays for the whole 4.5 s
    }
    QVERIFY(textsIn(s.find(QStringLiteral("miniPlayer"))).contains(title));
    QCOMPARE(playCount(title), 0);
    QCOMPARE(playCount(QStringLiteral("Omega")), 0);
  }

 private slots:
  void init() { test::failOnAnyWarning(); }

  void aSongThatCannotBePlayedNeverPlaysNorCounts() {
    QVERIFY(test::makeAudioFile(music_.filePath("Alpha.wav"), 2.5));
    test::writeRandomBytes(music_.filePath("garbage.mp3"));
    QVERIFY(test::makeAudioFile(music_.filePath("Omega.aiff"), 3.5));
    WindowSession s(env_.folders());
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music_.path()});
    QTRY_COMPARE_WITH_TIMEOUT(s.all(QStringLiteral("trackRow")).size(), 3, 20000);
    QCOMPARE(s.row(1)->property("title").toString(), QString("garbage"));

    // Clicked between two playable songs.
    s.clickWhenStill(s.row(1));
    expectStuckOnTheBrokenSong(s, env_.folders());

    // Reached when the song before it has played out.
    s.clickWhenStill(s.row(0));
    QTRY_VERIFY_WITH_TIMEOUT(showsPauseButton(s), 5000);
    expectStuckOnTheBrokenSong(s, env_.folders());
    QCOMPARE(test::LibraryFile(env_.folders()).playCount(QStringLiteral("Alpha")), 1);

    // Reached with the Next button while the song before it plays.
    s.clickWhenStill(s.row(0));
    QTRY_VERIFY_WITH_TIMEOUT(showsPauseButton(s), 5000);
    s.click(miniButton(s, QStringLiteral("Next")));
    expectStuckOnTheBrokenSong(s, env_.folders());
    QVERIFY(!test::playbackLog(env_.folders()).contains(QLatin1String("went on to Omega")));
  }

  // libmpv starts these files and then fails the WAV, or ends the FLACs as if they had played out.
  void aSongThatStartsButNeverSoundsNeverPlaysNorCounts_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("a WAV the audio output refuses") << QStringLiteral("Muted");
    QTest::newRow("a FLAC none of whose frames decode") << QStringLiteral("Damaged");
    QTest::newRow("a FLAC in which no frame can be found") << QStringLiteral("Frameless");
  }
  void aSongThatStartsButNeverSoundsNeverPlaysNorCounts() {
    QFETCH(QString, title);
    const test::TempAppEnv env;  // a library of its own
    QTemporaryDir music;
    QVERIFY(test::makeAudioFile(music.filePath("Alpha.wav"), 2.5));
    if (title == QLatin1String("Muted"))
      test::writeWavTheOutputRefuses(music.filePath("Muted.wav"));
    else if (title == QLatin1String("Damaged"))
      test::writeFlacWithDamagedFrames(music.filePath("Damaged.flac"));
    else
      test::writeFlacWithoutFrames(music.filePath("Frameless.flac"));
    QVERIFY(test::makeAudioFile(music.filePath("Omega.aiff"), 3.5));
    WindowSession s(env.folders());
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music.path()});
    QTRY_VERIFY_WITH_TIMEOUT(s.row(1) && s.row(1)->property("title").toString() == title, 20000);

    s.clickWhenStill(s.row(1));
    expectStuckOnTheBrokenSong(s, env.folders(), title);
  }

  // libmpv's tempo filter crashed the player on such a song at any speed but 1x, at every start.
  void aSingleFrameSongAtAStoredSpeedPlaysAndTheNextFollows() {
    const test::TempAppEnv env;
    QTemporaryDir music;
    QVERIFY(test::makeAudioFile(music.filePath("Alpha.wav"), 2.5));
    test::writeSingleFrameWav(music.filePath("Blip.wav"));
    QVERIFY(test::makeAudioFile(music.filePath("Omega.aiff"), 3.5));
    test::storePreference(env.folders(), QStringLiteral("playback_speed"), QJsonObject{{"real", 2.0}});
    WindowSession s(env.folders());
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music.path()});
    QTRY_VERIFY_WITH_TIMEOUT(s.row(1) && s.row(1)->property("title").toString() == "Blip", 20000);

    s.clickWhenStill(s.row(1));
    QTRY_VERIFY2_WITH_TIMEOUT(
        textsIn(s.find(QStringLiteral("miniPlayer"))).contains("Omega") && showsPauseButton(s),
        qPrintable("Omega does not play; the playback log:\n" + test::playbackLog(env.folders()).right(3000)),
        8000);
    QVERIFY(!test::showsText(s, QStringLiteral("Could not play Blip")));
  }
};

QTEST_MAIN(UnplayableJourneyTest)
#include "unplayable_journey_test.moc"
