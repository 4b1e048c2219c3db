#include <QtTest>

#include <csignal>

#include "host/instance_lock.h"
#include "host/instance_place.h"
#include "host/single_instance.h"
#include "quilmera_process.h"
#include "support/private_session_bus.h"
#include "support/sqlite_lock_holder.h"
#include "support/tone_files.h"

using qlm::test::PlayerHome;
using qlm::test::QuilmeraProcess;

namespace {

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The real program, as a user starts it.
class QuilmeraBinaryTest : public QObject {
  Q_OBJECT
 private slots:
  void startsTheAppDrawsItsFirstFrameAndExitsOnSigterm() {
    PlayerHome home;
    QuilmeraProcess quilmera(home);
    quilmera.start({"/music/Été.mp3", ""});
    QVERIFY2(quilmera.waitForOutput("first frame drawn"), quilmera.output().constData());
    QVERIFY2(quilmera.output().contains("qlm.host: first frame drawn, 1180 x 760"),
             quilmera.output().constData());
    QVERIFY(quilmera.output().contains("starting the application with 2 arguments"));

    // SIGTERM runs the orderly exit: settings written, exit code 0.
    quilmera.process().terminate();
    QVERIFY(quilmera.waitForExit());
    QVERIFY(quilmera.exitedWith(0));
    QVERIFY2(quilmera.output().contains("exit requested by signal 15"), quilmera.output().constData());
    QVERIFY(QFileInfo::exists(home.roaming() + "/preferences.json"));
  }

  // Two starts at once on one song folder full of songs that no track uses yet: one player runs,
  // the other hands over and ends, and every song is in the library once.
  void twoStartsAtOnceMakeOneLibraryWithoutDuplicates() {
    PlayerHome home;
    QDir().mkpath(home.songs());
    constexpr int kSongs = 40;
    for (int i = 0; i < kSongs; ++i) qlm::test::makeTone(home.songs(), QString("stray %1.mp3").arg(i), 0.3);

    QuilmeraProcess a(home), b(home);
    a.start();
    b.start();
    QTRY_VERIFY_WITH_TIMEOUT(
        a.process().state() == QProcess::NotRunning || b.process().state() == QProcess::NotRunning, 20000);
    QuilmeraProcess& second = a.process().state() == QProcess::NotRunning ? a : b;
    QuilmeraProcess& first = &second == &a ? b : a;
    QVERIFY(second.exitedWith(0));
    QVERIFY2(!second.output().contains("first frame drawn"), second.output().constData());

    QTRY_COMPARE_WITH_TIMEOUT(qlm::test::countLibrary(home.database()).tracks, kSongs, 60000);
    QTest::qWait(1000);  // nothing more arrives
    first.process().terminate();
    QVERIFY(first.waitForExit());
    QVERIFY(first.exitedWith(0));
    const qlm::test::LibraryCount count = qlm::test::countLibrary(home.database());
    QCOMPARE(count.tracks, kSongs);
    QCOMPARE(count.distinctPaths, kSongs);
    QCOMPARE(filesIn(home.songs()).size(), kSongs);
    QVERIFY(filesIn(home.songs()).filter(".part").isEmpty());
  }

  // "quilmera song.mp3" in another terminal while the player runs: the running player imports
  // the song (the path given relative to that terminal's folder) and plays it. A runtime folder
  // too deep for a socket's path changes nothing of it.
  void aSecondStartOpensItsFileInTheRunningPlayer_data() {
    QTest::addColumn<int>("runtimeDepth");  // characters of the runtime folder below the test's own
    QTest::newRow("in the runtime folder") << 0;
    QTest::newRow("runtime folder too deep for a socket") << 120;
  }
  void aSecondStartOpensItsFileInTheRunningPlayer() {
    QFETCH(int, runtimeDepth);
    PlayerHome home;
    QProcessEnvironment session;
    if (runtimeDepth > 0) {
      const QString deep = home.dir.filePath("run/" + QString(runtimeDepth, 'r'));
      QVERIFY(QDir().mkpath(deep));
      QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
      session.insert("XDG_RUNTIME_DIR", deep);
    }
    QuilmeraProcess first(home, session);
    first.start();
    QVERIFY2(first.waitForOutput("first frame drawn"), first.output().constData());
    QVERIFY2(!first.output().contains("single instance"), first.output().constData());

    QTemporaryDir music;
    qlm::test::makeTone(music.path(), "song.mp3", 3);
    QuilmeraProcess second(home, session);
    second.start({"song.mp3"}, music.path());
    QVERIFY(second.waitForExit());
    QVERIFY2(second.exitedWith(0), second.output().constData());
    QVERIFY2(first.waitForOutput("a second start forwarded 1 files", 10000), first.output().constData());
    QTRY_COMPARE_WITH_TIMEOUT(qlm::test::countLibrary(home.database()).tracks, 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(home.logs() + "/player.log").contains("open song.mp3"), 20000);
    first.process().terminate();
    QVERIFY(first.waitForExit());
  }

  // Files opened with the program while another program holds the library file locked (the
  // sqlite3 shell in a write transaction): the running player waits for the library, says so in
  // its log, and imports every file once the lock goes.
  void filesOpenedWhileTheLibraryIsLockedAreAllImported() {
    PlayerHome home;
    QuilmeraProcess first(home);
    first.start();
    QVERIFY2(first.waitForOutput("first frame drawn"), first.output().constData());
    QTemporaryDir music;
    QStringList songs;
    constexpr int kSongs = 30;  // more than two batches
    for (int i = 0; i < kSongs; ++i)
      songs << qlm::test::makeTone(music.path(), QString("song %1.mp3").arg(i), 0.2);

    qlm::test::SqliteLockHolder holder(home.database(), qlm::test::SqliteLockHolder::Kind::writers);
    QVERIFY(holder.holding());
    QuilmeraProcess second(home);
    second.start(songs);
    QVERIFY(second.waitForExit());
    QVERIFY(second.exitedWith(0));
    QVERIFY2(first.waitForOutput("locked; waiting for it"), first.output().constData());
    QCOMPARE(qlm::test::countLibrary(home.database()).tracks, 0);
    holder.release();
    QTRY_COMPARE_WITH_TIMEOUT(qlm::test::countLibrary(home.database()).tracks, kSongs, 30000);
    QVERIFY2(first.waitForOutput("the library file is free after"), first.output().constData());
    first.process().terminate();
    QVERIFY(first.waitForExit());
    QVERIFY(first.exitedWith(0));
    QCOMPARE(qlm::test::countLibrary(home.database()).distinctPaths, kSongs);
  }

  // The desktop's media controls (playerctl over MPRIS) see and drive the running player, and its
  // quit, which runs the same exit as the tray's "Quit", ends it with the settings saved.
  void theMediaControlsDriveThePlayerAndItsQuitSavesTheSettings() {
    qlm::test::PrivateSessionBus bus;
    QVERIFY(bus.isUp());
    PlayerHome home;
    QTemporaryDir music;
    const QString first = qlm::test::makeTone(music.path(), "First Song.mp3", 30);
    const QString second = qlm::test::makeTone(music.path(), "Second Song.mp3", 30);
    QProcessEnvironment onTheBus;
    onTheBus.insert("DBUS_SESSION_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    QuilmeraProcess quilmera(home, onTheBus);
    quilmera.start({first, second});
    QVERIFY2(quilmera.waitForOutput("first frame drawn"), quilmera.output().constData());
    const auto playerctl = [&bus](const QStringList& arguments) {
      return bus.run("playerctl", QStringList{"--player=quilmera"} + arguments);
    };
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({"status"}), QString("Playing"), 20000);
    QCOMPARE(playerctl({"metadata", "title"}), QString("First Song"));
    playerctl({"next"});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({"metadata", "title"}), QString("Second Song"), 10000);

    bus.run("dbus-send", {"--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.quilmera",
                          "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"});
    QVERIFY(quilmera.waitForExit(10000));
    QVERIFY(quilmera.exitedWith(0));
    // The queue of this session was saved for the next one.
    QVERIFY(readFile(home.roaming() + "/preferences.json").contains("last_session_ids"));
  }

  // The lock is held but nobody answers: the second start says so and fails.
  void aSecondStartThatCannotReachTheFirstSaysSo() {
    PlayerHome home;
    std::string error;
    const auto place = qlm::host::prepareInstancePlace(home.dir.path().toUtf8().constData(), error);
    QVERIFY2(place, error.c_str());
    auto lock = qlm::host::InstanceLock::tryAcquire(place->lockPath);
    QVERIFY(lock);
    QuilmeraProcess second(home);
    second.start({"/music/a.mp3"});
    QVERIFY(second.waitForExit(15000));
    QVERIFY(second.exitedWith(1));
    QVERIFY2(second.output().contains("did not answer within 5 s"), second.output().constData());
    QVERIFY(second.output().contains("these files were not opened:\n  /music/a.mp3"));
  }

  // Two logins of one user: the second session's start finds the library in use and hands its
  // file to the player of the first session, which imports it.
  void aStartInAnotherSessionHandsItsFileToThePlayerThatUsesTheLibrary() {
    PlayerHome home;
    QuilmeraProcess first(home);
    first.start();
    QVERIFY2(first.waitForOutput("first frame drawn"), first.output().constData());

    QTemporaryDir otherSession, music;
    qlm::test::makeTone(music.path(), "song.mp3", 3);
    QProcessEnvironment session;
    session.insert("XDG_RUNTIME_DIR", otherSession.path());
    QuilmeraProcess second(home, session);
    second.start({"song.mp3"}, music.path());
    QVERIFY(second.waitForExit());
    QVERIFY(second.exitedWith(0));
    QVERIFY2(!second.output().contains("first frame drawn"), second.output().constData());
    QVERIFY2(first.waitForOutput("a second start forwarded 1 files", 10000), first.output().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(qlm::test::countLibrary(home.database()).tracks == 1,
                              first.report().constData(), 20000);
    first.process().terminate();
    QVERIFY(first.waitForExit());
  }

  // The library's folder is locked by a player that names no way to reach it (flock(1) holds the
  // lock here): the start says so, and touches nothing of the library.
  void aStartOnALibraryThatAnotherPlayerUsesSaysSo() {
    PlayerHome home;
    QDir().mkpath(home.roaming());
    const QString lock = home.roaming() + "/" + qlm::host::kLibraryLockName;
    QProcess holder;
    holder.start("flock", {lock, "sleep", "600"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(!qlm::host::InstanceLock::tryAcquire(QFile::encodeName(lock)));
    QuilmeraProcess second(home);
    second.start({"/music/a.mp3"});
    QVERIFY(second.waitForExit(30000));
    holder.kill();
    holder.waitForFinished();
    QVERIFY(second.exitedWith(1));
    QVERIFY2(second.output().contains("another Quilmera, of another login or session, uses the library in " +
                                      QFile::encodeName(home.roaming())),
             second.output().constData());
    QVERIFY(second.output().contains("these files were not opened:\n  /music/a.mp3"));
    QVERIFY(!QFileInfo::exists(home.database()));
    QVERIFY(!QFileInfo::exists(home.roaming() + "/preferences.json"));
  }

  // Another program holds the library file locked for a while (the sqlite3 shell): the player
  // waits for it instead of failing, and once the lock goes it starts and imports the song it was
  // given.
  void aBrieflyLockedLibraryIsWaitedFor() {
    PlayerHome home;
    QDir().mkpath(home.roaming() + "/db");
    qlm::test::SqliteLockHolder holder(home.database(), qlm::test::SqliteLockHolder::Kind::everyone);
    QVERIFY(holder.holding());
    QTemporaryDir music;
    const QString song = qlm::test::makeTone(music.path(), "song.mp3", 3);
    QuilmeraProcess quilmera(home);
    quilmera.start({song});
    QVERIFY2(quilmera.waitForOutput("locked; waiting for it"), quilmera.output().constData());
    QTest::qWait(6000);  // longer than SQLite's own wait, which used to end the start
    QCOMPARE(quilmera.process().state(), QProcess::Running);
    QVERIFY2(!quilmera.output().contains("startup: Opening the library database failed"),
             quilmera.output().constData());
    holder.release();
    QVERIFY2(quilmera.waitForOutput("the library file is free after"), quilmera.output().constData());
    // Only now does the player load its window, which under load takes a while of its own; the
    // import is timed from the moment it takes the song.
    QVERIFY2(quilmera.waitForOutput("open_files: 1 of 1 paths are audio files"),
             quilmera.output().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(qlm::test::countLibrary(home.database()).tracks == 1,
                              quilmera.output().constData(), 20000);
    quilmera.process().terminate();
    QVERIFY(quilmera.waitForExit());
    QVERIFY(quilmera.exitedWith(0));
  }

  void aKilledPlayerLeavesNothingThatStopsTheNextStart() {
    PlayerHome home;
    {
      QuilmeraProcess killed(home);
      killed.start();
      QVERIFY2(killed.waitForOutput("first frame drawn"), killed.output().constData());
      ::kill(pid_t(killed.process().processId()), SIGKILL);
      QVERIFY(killed.waitForExit());
    }
    QuilmeraProcess next(home);
    next.start();
    QVERIFY2(next.waitForOutput("first frame drawn", 20000), next.output().constData());
    next.process().terminate();
    QVERIFY(next.waitForExit());
  }

  // QLM_HANG_SELFTEST=1 freezes the window for 15 s, 15 s after it is made: the whole path from
  // the pings to the dump and the recovery runs (about 35 s).
  void theHangSelfTestRunsTheWholePath() {
    PlayerHome home;
    QDir().mkpath(home.logs());  // not a first start: the watchdog writes only into a folder that is there
    QProcessEnvironment selfTest;
    selfTest.insert("QLM_HANG_SELFTEST", "1");
    QuilmeraProcess quilmera(home, selfTest);
    quilmera.start();
    QVERIFY2(quilmera.waitForOutput("first frame drawn"), quilmera.output().constData());
    const QString log = home.logs() + "/hang.log";
    // What the watchdog and the player said, for any check below that fails.
    const auto story = [&] {
      return QString("hang.log:\n%1\nthe player:\n%2")
          .arg(QString::fromUtf8(readFile(log)), QString::fromUtf8(quilmera.report()));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(log).contains("answers again"), qPrintable(story()), 60000);
    quilmera.process().terminate();
    QVERIFY2(quilmera.waitForExit(), qPrintable(story()));

    QStringList messages;
    for (const QByteArray& line : readFile(log).split('\n'))
      if (!line.isEmpty()) messages << QString::fromUtf8(line.mid(21));
    QVERIFY2(!messages.isEmpty() && messages.first() == "watching", qPrintable(story()));
    QVERIFY2(messages.contains("self-test: freezing the window for 15 s"), qPrintable(story()));
    QVERIFY2(!messages.filter(QRegularExpression("^no pong for \\d+ ms$")).isEmpty(), qPrintable(story()));
    const QStringList hang =
        messages.filter(QRegularExpression("^the window has not answered for 10 s; saving hang-"));
    QVERIFY2(hang.size() == 1, qPrintable(story()));
    const QString dumpName = hang.first().section(' ', -1);
    QVERIFY2(messages.contains("saved " + dumpName), qPrintable(story()));
    QVERIFY2(messages.last().contains(QRegularExpression("^the window answers again, after 1[456] s$")),
             qPrintable(story()));

    const QByteArray stacks = readFile(home.logs() + "/" + dumpName);
    // The frozen UI thread, caught in its sleep inside the host's self-test.
    QVERIFY2(stacks.contains("nanosleep") && stacks.contains("qlm::host::freezeForSelfTest()"),
             stacks.constData());
  }
};

QTEST_GUILESS_MAIN(QuilmeraBinaryTest)
#include "quilmera_binary_test.moc"
