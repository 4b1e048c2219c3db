// A song that cannot be played, as a user meets it: a folder of two good songs and a file of
// random bytes named like an MP3 is dropped on the window. Clicking the broken song, letting the
// song before it play out, or pressing Next from that song: each time the notice names the broken
// song, the player does not show it playing, playback stays on it, and neither it nor the good
// song after it gets a listen in the library file. Songs that open but never sound (a WAV the
// audio output refuses, a FLAC none of whose frames decode, one whose frames are scrambled) are met
// the same way when clicked. A song of a single sample frame is not broken: at the speed an earlier
// session left, or one picked in the speed sheet, it plays and the song after it follows, and the
// speed picked is kept in the settings file. Nor is a FLAC damaged only in its second half: it
// plays, the song after it follows, and it gets its listen.

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/prefs/preference_store.h"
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

// The value the settings file holds under `key`, as the next start reads it.
QJsonValue storedPreference(const AppFolders& folders, const QString& key) {
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(key);
}

// Blip is a WAV of one sample frame between two good songs, Alpha `alphaSeconds` long and Omega.
void dropAlphaBlipOmega(WindowSession& s, const QTemporaryDir& music, double alphaSeconds = 2.5) {
  QVERIFY(test::makeAudioFile(music.filePath("Alpha.wav"), alphaSeconds));
  test::writeSingleFrameWav(music.filePath("Blip.wav"));
  QVERIFY(test::makeAudioFile(music.filePath("Omega.aiff"), 3.5));
  test::waitForItem(s, QStringLiteral("homeShell"));
  test::dropPaths(s.window(), {music.path()});
  QTRY_VERIFY_WITH_TIMEOUT(s.row(1) && s.row(1)->property("title").toString() == "Blip", 20000);
}

// Omega plays after Blip, and Blip was not told broken.
void expectOmegaPlaysAfterBlip(WindowSession& s, const AppFolders& folders) {
  QTRY_VERIFY2_WITH_TIMEOUT(
      textsIn(s.find(QStringLiteral("miniPlayer"))).contains("Omega") && showsPauseButton(s),
      qPrintable("Omega does not play; the playback log:\n" + test::playbackLog(folders).right(3000)), 8000);
  QVERIFY(!test::showsText(s, QStringLiteral("Could not play Blip")));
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
    QTest::newRow("a FLAC whose frames are scrambled") << QStringLiteral("Mangled");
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
    else if (title == QLatin1String("Mangled"))
      test::writeFlacWithScrambledFrames(music.filePath("Mangled.flac"), 2);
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

  // libmpv skips the frames that do not decode, so the song ends soon after its first half.
  void aSongDamagedInItsSecondHalfPlaysAndTheNextFollows() {
    const test::TempAppEnv env;
    QTemporaryDir music;
    QVERIFY(test::makeAudioFile(music.filePath("Alpha.wav"), 2.5));
    test::writeFlacDamagedInItsSecondHalf(music.filePath("Halved.flac"), 6);
    QVERIFY(test::makeAudioFile(music.filePath("Omega.aiff"), 3.5));
    WindowSession s(env.folders());
    test::waitForItem(s, QStringLiteral("homeShell"));
    test::dropPaths(s.window(), {music.path()});
    QTRY_VERIFY_WITH_TIMEOUT(s.row(1) && s.row(1)->property("title").toString() == "Halved", 20000);
    // Watched all along: a notice of the damaged song's errors must never name the song after it.
    bool namedOmega = false;
    const auto plays = [&](const QString& title) {
      namedOmega = namedOmega || test::showsText(s, QStringLiteral("Could not play Omega"));
      return textsIn(s.find(QStringLiteral("miniPlayer"))).contains(title) && showsPauseButton(s);
    };

    s.clickWhenStill(s.row(1));
    QTRY_VERIFY_WITH_TIMEOUT(plays(QStringLiteral("Halved")), 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        plays(QStringLiteral("Omega")),
        qPrintable("Omega does not play; the playback log:\n" + test::playbackLog(env.folders()).right(3000)),
        12000);
    QVERIFY(!QTest::qWaitFor([&] { return !plays(QStringLiteral("Omega")); }, 1500));
    QVERIFY(!namedOmega);
    QTRY_COMPARE_WITH_TIMEOUT(test::LibraryFile(env.folders()).playCount(QStringLiteral("Halved")), 1, 3000);
  }

  // libmpv's tempo filter crashed the player on such a song at any speed but 1x, at every start.
  void aSingleFrameSongAtAStoredSpeedPlaysAndTheNextFollows() {
    const test::TempAppEnv env;
    QTemporaryDir music;
    test::storePreference(env.folders(), QStringLiteral("playback_speed"), QJsonObject{{"real", 2.0}});
    WindowSession s(env.folders());
    dropAlphaBlipOmega(s, music);

    s.clickWhenStill(s.row(1));
    expectOmegaPlaysAfterBlip(s, env.folders());
  }

  // The speed picked by clicks in the now-playing screen while Alpha plays; Blip is then reached
  // without a gap as Alpha plays out (long enough for the clicks to come first), or clicked.
  void aSingleFrameSongAtASpeedPickedByClicksPlaysAndTheNextFollows_data() {
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("shown");  // beside the elapsed time
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("1.5x, reached without a gap") << "1.5×"
                                                 << "1.5×" << 1.5 << false;
    QTest::newRow("2x, clicked") << "2×"
                                 << "2.0×" << 2.0 << true;
  }
  void aSingleFrameSongAtASpeedPickedByClicksPlaysAndTheNextFollows() {
    QFETCH(QString, chip);
    QFETCH(QString, shown);
    QFETCH(double, speed);
    QFETCH(bool, clicked);
    const test::TempAppEnv env;
    QTemporaryDir music;
    WindowSession s(env.folders());
    dropAlphaBlipOmega(s, music, clicked ? 2.5 : 8);

    s.clickWhenStill(s.row(0));
    QTRY_VERIFY_WITH_TIMEOUT(showsPauseButton(s), 5000);
    test::clickOn(s, QStringLiteral("miniPlayerTapArea"));
    test::clickOn(s, QStringLiteral("moreButton"));
    QTRY_VERIFY(s.menuEntry(QStringLiteral("speed")) != nullptr);
    s.clickWhenStill(s.menuEntry(QStringLiteral("speed")));
    test::clickOn(s, "speedChip_" + chip);
    test::clickOn(s, QStringLiteral("speedSheetDone"));
    QTRY_VERIFY_WITH_TIMEOUT(s.find(QStringLiteral("speedSheetDone")) == nullptr, 5000);
    QCOMPARE(test::textIn(test::waitForItem(s, QStringLiteral("speedChip"))), shown);
    test::pressKey(s, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(s.find(QStringLiteral("speedChip")) == nullptr, 5000);
    if (clicked)
      s.clickWhenStill(s.row(1));
    else  // the speed came before Blip
      QVERIFY(textsIn(s.find(QStringLiteral("miniPlayer"))).contains("Alpha"));
    expectOmegaPlaysAfterBlip(s, env.folders());
    QTRY_COMPARE_WITH_TIMEOUT(storedPreference(env.folders(), QStringLiteral("playback_speed")),
                              QJsonValue(QJsonObject{{"real", speed}}), 3000);
  }
};

QTEST_MAIN(UnplayableJourneyTest)
#include "unplayable_journey_test.moc"
