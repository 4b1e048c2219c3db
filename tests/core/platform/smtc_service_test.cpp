/*
 * Tests the desktop media controls over MPRIS on a private D-Bus session, using the command-line
 * tools playerctl and dbus-send as outside clients. One rig joins the service to a real engine
 * with silent output and the real queue, so a press travels from the client through the service's
 * actions to the engine and back into the published properties. A second rig uses a fake player
 * and clock, so that a test can choose each position report and its timing. Both start the
 * service's D-Bus side with `ensureInitialized` before they create it.
 */
#include <QtTest>

#include <QDBusMessage>
#include <QTemporaryDir>

#include "core/audio/mpv_audio_player_service.h"
#include "core/platform/mpris_metadata.h"
#include "core/platform/smtc_service.h"
#include "core/playback/queue_controller.h"
#include "core/ui/background_task.h"
#include "support/fake_audio_player_service.h"
#include "support/fake_clock.h"
#include "support/private_session_bus.h"
#include "support/run_task.h"
#include "support/tone_files.h"

using namespace std::chrono_literals;

namespace {

// A player property through the standard properties interface, as any MPRIS client reads it.
QString playerProperty(qlm::test::PrivateSessionBus& bus, const QString& name) {
  const QString reply =
      bus.run("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.quilmera",
                            "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                            "string:org.mpris.MediaPlayer2.Player", "string:" + name});
  // The reply ends in a line such as "variant double 1.5", so the part after the last space is the
  // value. This works for values without spaces, such as numbers.
  return reply.section(' ', -1);
}

qlm::QueueItem item(const QString& id, const QString& title, const QString& artworkId = {}) {
  // The length is in milliseconds, while MPRIS uses microseconds: 20000 here is published as
  // 20000000.
  return qlm::QueueItem(id, "/songs/" + id + ".wav", title, "Mira Solenne", "Aurora", 20000, artworkId);
}

// The media controls over a real (silent) engine, the real queue and presses that are recorded;
// play-pause and seeks reach the engine, so that its state is what the controls report.
struct Rig {
  // Declared first and so destroyed last, because the service is registered on this bus. The
  // player likewise needs the clock declared before it.
  qlm::test::PrivateSessionBus bus;
  QTemporaryDir dir;
  qlm::SystemClock clock;
  qlm::MpvAudioPlayerService player{[] {
                                      qlm::PlayerServiceSettings s;
                                      s.audioOutput = "null";
                                      return s;
                                    }(),
                                    clock};
  qlm::QueueController queue;
  QStringList presses;
  QList<qlm::Micros> seeks;
  QString cover;
  // Turned off by a test that has no file loaded, so that a seek is recorded without being sent to
  // the engine.
  bool seeksReachThePlayer = true;
  std::unique_ptr<qlm::SmtcService> service;

  Rig() {
    cover = dir.filePath("cover.img");
    // Creates an empty file; the tests use its path and not its content.
    QFile(cover).open(QIODevice::WriteOnly);
    qlm::SmtcActions actions;
    actions.togglePlay = [this] {
      presses << "toggle";
      // The action returns nothing while the player returns a task, so the task is left to run in
      // the background.
      runInBackground(player.togglePlay(), qlm::lcPlayer, "toggle");
    };
    actions.next = [this] { presses << "next"; };
    actions.previous = [this] { presses << "previous"; };
    actions.seek = [this](qlm::Micros at) {
      seeks << at;
      if (seeksReachThePlayer) runInBackground(player.seek(at), qlm::lcPlayer, "seek");
    };
    actions.setRate = [this](double rate) { runInBackground(player.setRate(rate), qlm::lcPlayer, "rate"); };
    actions.setVolume = [this](double volume) { player.setVolume(volume); };
    actions.raise = [this] { presses << "raise"; };
    actions.quit = [this] { presses << "quit"; };
    // Comes before the service is made, as in the other rig.
    qlm::SmtcService::ensureInitialized(bus.connection());
    service = std::make_unique<qlm::SmtcService>(
        qlm::SmtcParts{player, queue, clock, std::move(actions),
                       [this](const QString& id) -> std::optional<QString> {
                         // One known artwork id has a cover; any other gives none, so its metadata
                         // carries no art address.
                         if (id == "art-1") return cover;
                         return std::nullopt;
                       }},
        bus.connection());
    service->start();
  }
  ~Rig() {
    // The service refers to the player and has to go first. The player's asynchronous shutdown is
    // then run to its end before the members are destroyed.
    service.reset();
    qlm::test::runTask(player.dispose());
  }
  QString playerctl(const QStringList& arguments) {
    return bus.run("playerctl", QStringList{"--player=quilmera"} + arguments);
  }
  QString property(const QString& name) { return playerProperty(bus, name); }
  // The value carries its D-Bus type in front, so "double:1.5" is sent as "variant:double:1.5".
  void setProperty(const QString& name, const QString& typedValue) {
    bus.run("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.quilmera",
                          "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Set",
                          "string:org.mpris.MediaPlayer2.Player", "string:" + name, "variant:" + typedValue});
  }
};

// What the controls announce with PropertiesChanged, as a desktop widget hears it.
class Announcements : public QObject {
  Q_OBJECT
 public:
  // A connection of its own, as another process has; its name is let go with it, so that the
  // next test's bus gets a new one.
  explicit Announcements(const qlm::test::PrivateSessionBus& bus) : bus_(bus.connect("widget")) {
    // The empty service name accepts the signal from any sender, so it does not matter which name
    // the player holds.
    bus_.connect(QString(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                 this, SLOT(changed(QString, QVariantMap, QStringList)));
    // A round trip, so that the bus applies the match rule before the test goes on.
    bus_.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                             "org.freedesktop.DBus", "GetId"));
  }
  ~Announcements() override { QDBusConnection::disconnectFromBus("widget"); }
  QVariantMap last;

 public slots:
  void changed(const QString&, const QVariantMap& properties, const QStringList&) {
    // Merges each announcement into what came before, since a signal carries just the changed
    // properties; `last` therefore holds the newest value heard for each name.
    for (auto it = properties.begin(); it != properties.end(); ++it) last.insert(it.key(), it.value());
  }

 private:
  QDBusConnection bus_;
};

// The media controls over an engine whose position reports the test sends, on a clock of its own.
struct ReportRig {
  qlm::test::PrivateSessionBus bus;
  qlm::test::FakeClock clock;
  qlm::test::FakeAudioPlayerService player;
  qlm::QueueController queue;
  std::unique_ptr<qlm::SmtcService> service;

  ReportRig() {
    qlm::SmtcActions actions;
    // The seek goes nowhere on purpose: the position changes when the test sends a report, which
    // lets it play an engine that is late or never lands.
    actions.seek = [](qlm::Micros) {};
    qlm::SmtcService::ensureInitialized(bus.connection());
    service = std::make_unique<qlm::SmtcService>(
        qlm::SmtcParts{player, queue, clock, std::move(actions), [](const QString&) { return std::nullopt; }},
        bus.connection());
    service->start();
    // The queue needs a current track, because `setPosition` names the track it is meant for.
    queue.setQueue({item("t-1", "Title")}, std::nullopt, 0);
  }
};

// A position the engine reports, `afterMs` after the one before it.
struct Report {
  qint64 afterMs;
  qint64 positionUs;
};

}  // namespace

// Lets the list of reports be a column of a data-driven test.
Q_DECLARE_METATYPE(QList<Report>)

class SmtcServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void trackPaths_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    // A byte that is not allowed in a D-Bus path becomes an underscore and its hex code; the
    // hyphen is 2d.
    QTest::newRow("a uuid") << "6f1c-9a"
                            << "/org/mpris/MediaPlayer2/track/6f1c_2d9a";
    // The underscore, 5f, has to be escaped as well, or the ids "a-" and "a_2d" would give the
    // same path.
    QTest::newRow("an underscore is escaped too") << "a_2d"
                                                  << "/org/mpris/MediaPlayer2/track/a_5f2d";
    // Works on UTF-8 bytes and not on characters, so this one letter gives two escapes.
    QTest::newRow("non-ASCII") << "é"
                               << "/org/mpris/MediaPlayer2/track/_c3_a9";
    QTest::newRow("none") << ""
                          << "/org/mpris/MediaPlayer2/TrackList/NoTrack";
  }
  void trackPaths() {
    QFETCH(QString, id);
    QFETCH(QString, path);
    QCOMPARE(qlm::mprisTrackPath(id), path);
  }

  void aTrackWithoutArtworkOrLengthLeavesThemOut() {
    // A length of 0 stands for unknown, so it is left out and not published as zero.
    const qlm::QueueItem bare = item("t", "Title").withDuration(0);
    const QVariantMap metadata = qlm::mprisMetadata(bare, 0, std::nullopt);
    QVERIFY(!metadata.contains("mpris:artUrl"));
    QVERIFY(!metadata.contains("mpris:length"));
    QCOMPARE(metadata.value("xesam:artist").toStringList(), QStringList{"Mira Solenne"});
  }

  void playerctlSeesTheTrackAndDrivesThePlayer() {
    Rig rig;
    QVERIFY2(rig.bus.isUp(), "dbus-daemon did not start");
    QCOMPARE(rig.service->serviceName(), QString("org.mpris.MediaPlayer2.quilmera"));
    QCOMPARE(rig.bus.run("playerctl", {"--list-all"}), QString("quilmera"));
    QCOMPARE(rig.playerctl({"status"}), QString("Stopped"));

    rig.queue.setQueue({item("t-1", "Été", "art-1")}, std::nullopt, 0);
    // The length shows the change of unit, and the art address is a file URL made from the cover's
    // path.
    QCOMPARE(rig.playerctl({"metadata", "--format",
                            "{{title}}|{{artist}}|{{album}}|{{mpris:length}}|{{mpris:artUrl}}"}),
             "Été|Mira Solenne|Aurora|20000000|" + QUrl::fromLocalFile(rig.cover).toString());

    // Twenty seconds, like the queue item, so that the later jump to 5 s lies within the file.
    const QString tone = qlm::test::makeTone(rig.dir.path(), "t-1.wav", 20);
    qlm::test::runTask(rig.player.open(tone));
    QTRY_COMPARE(rig.playerctl({"status"}), QString("Playing"));
    // The position has to grow, which shows that it follows the running engine.
    QTRY_VERIFY(rig.playerctl({"position"}).toDouble() > 0.1);

    // Play only resumes and pause only pauses.
    rig.playerctl({"play"});
    QVERIFY(rig.presses.isEmpty());
    rig.playerctl({"pause"});
    QCOMPARE(rig.presses, QStringList{"toggle"});
    QTRY_COMPARE(rig.playerctl({"status"}), QString("Paused"));
    // Already paused, so this adds no press. The second "toggle" in the list below comes from
    // play-pause.
    rig.playerctl({"pause"});
    rig.playerctl({"play-pause"});
    rig.playerctl({"next"});
    rig.playerctl({"previous"});
    QCOMPARE(rig.presses, (QStringList{"toggle", "toggle", "next", "previous"}));

    // Set-position for the current track, with the Seeked signal.
    QSignalSpy seeked(rig.service.get(), &qlm::SmtcService::seeked);
    rig.playerctl({"position", "5"});
    // The client sends 5 seconds as 5000000 microseconds, which reaches the action as a duration.
    QCOMPARE(rig.seeks, QList<qlm::Micros>{5s});
    QCOMPARE(seeked.count(), 1);
    QCOMPARE(seeked.first().first().toLongLong(), 5'000'000);
    // The announcement above is immediate, but the engine needs a moment to land, so the position
    // is polled.
    QTRY_VERIFY(rig.playerctl({"position"}).toDouble() >= 5.0);

    rig.playerctl({"stop"});
    // Stop reaches the player as a seek to the start.
    QCOMPARE(rig.seeks.last(), qlm::Micros(0));
  }

  // The controls announce their own jump at once; the engine's reports then tell them whether
  // anything else moved the position.
  void seekedFollowsTheEngineReports_data() {
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<QList<qint64>>("announced");
    // The times add up: reports come 0, 100, 300 and 600 ms after the jump. The first two still
    // show the old place and are passed over; 5.1 s is the landing, and 5.4 s is just 300 ms of
    // play after it.
    QTest::newRow("old positions until the engine lands")
        << QList<Report>{{0, 400'000}, {100, 600'000}, {200, 5'100'000}, {300, 5'400'000}}
        << QList<qint64>{5'000'000};
    // At 300 ms the old position is still put down to a late engine. At 2300 ms it has merely
    // played on from 0.7 s to 2.7 s, so the jump did not happen and the true place is announced.
    QTest::newRow("an engine that never lands is announced where it is")
        << QList<Report>{{300, 700'000}, {2'000, 2'700'000}} << QList<qint64>{5'000'000, 2'700'000};
    // The landing at 5.1 s settles our jump. Another 300 ms of play would give 5.4 s, so 12 s is a
    // jump by someone else.
    QTest::newRow("a jump of its own after ours landed")
        << QList<Report>{{100, 5'100'000}, {300, 12'000'000}} << QList<qint64>{5'000'000, 12'000'000};
    // Much the same position as before our jump, but it comes after the landing, so it can no
    // longer be passed over as an old report.
    QTest::newRow("a jump back to where it was, after ours landed")
        << QList<Report>{{100, 5'100'000}, {300, 600'000}} << QList<qint64>{5'000'000, 600'000};
  }
  void seekedFollowsTheEngineReports() {
    QFETCH(QList<Report>, reports);
    QFETCH(QList<qint64>, announced);
    ReportRig rig;
    QVERIFY2(rig.bus.isUp(), "dbus-daemon did not start");
    // Gives the controls a position of 0.3 s to jump from, in a track of 20 s.
    rig.player.play(300ms, 20s);
    QSignalSpy seeked(rig.service.get(), &qlm::SmtcService::seeked);
    rig.service->setPosition(qlm::mprisTrackPath("t-1"), 5'000'000);
    for (const Report& r : reports) {
      // Time moves before the report is sent, since the service compares the change in position
      // with the time that has passed.
      rig.clock.advance(r.afterMs);
      rig.player.play(qlm::Micros(r.positionUs), 20s);
    }
    QList<qint64> got;
    for (const QList<QVariant>& signal : seeked) got << signal.first().toLongLong();
    QCOMPARE(got, announced);
  }

  // MPRIS positions lie within the track, whatever the engine reports.
  void thePositionIsNeverOutsideTheTrack_data() {
    QTest::addColumn<qint64>("reportedUs");
    QTest::addColumn<qint64>("publishedUs");
    // Positions are cut to the range from 0 to the length: -168457 becomes 0, and 21.5 s becomes
    // the full 20 s.
    QTest::newRow("before the start") << qint64(-168'457) << qint64(0);
    QTest::newRow("inside") << qint64(7'250'000) << qint64(7'250'000);
    QTest::newRow("past the end") << qint64(21'500'000) << qint64(20'000'000);
  }
  void thePositionIsNeverOutsideTheTrack() {
    QFETCH(qint64, reportedUs);
    QFETCH(qint64, publishedUs);
    ReportRig rig;
    QVERIFY2(rig.bus.isUp(), "dbus-daemon did not start");
    rig.player.play(qlm::Micros(reportedUs), 20s);
    QCOMPARE(playerProperty(rig.bus, "Position").toLongLong(), publishedUs);
  }

  // A file that follows itself without a gap, as under repeat-one, starts while the audio output
  // still holds the end of the time round before; the engine's position must not go below 0 there.
  void aRepeatedFileIsNeverBeforeItsStart() {
    Rig rig;
    QVERIFY2(rig.bus.isUp(), "dbus-daemon did not start");
    rig.queue.setQueue({item("t-1", "Round")}, std::nullopt, 0);
    // Half a second, although the queue item says 20 s, so the limit checked below has to come
    // from the length of the file being played.
    const QString tone = qlm::test::makeTone(rig.dir.path(), "round.wav", 0.5);
    QList<qint64> reported, published;
    int rounds = 0;
    connect(&rig.player, &qlm::AudioPlayerService::positionChanged, this, [&](qlm::Micros position) {
      reported << position.count();
      // Read while the engine's report is being delivered, so both lists cover the same moments,
      // including those around a restart.
      published << rig.service->positionUs();
    });
    connect(&rig.player, &qlm::AudioPlayerService::advanced, this, [&] {
      ++rounds;
      // The file set as next is used up when the player moves on to it, so it is set again to keep
      // the rounds going.
      rig.player.setNext(tone);
    });
    qlm::test::runTask(rig.player.open(tone));
    rig.player.setNext(tone);
    // Three restarts give the join between two rounds several chances to go wrong; the tone plays
    // in real time.
    QTRY_VERIFY_WITH_TIMEOUT(rounds >= 3, 15000);
    const auto outside = [](const QList<qint64>& positions, qint64 length) {
      QStringList found;
      for (const qint64 us : positions)
        if (us < 0 || us > length) found << QString::number(us);
      return found.join(' ');
    };
    // The engine may run 100 ms over the 500000 microseconds of the tone, but the controls may
    // not, since they cut the position to the track.
    QVERIFY2(outside(reported, 600'000).isEmpty(),
             qPrintable("the engine told " + outside(reported, 600'000)));
    QVERIFY2(outside(published, 500'000).isEmpty(),
             qPrintable("the controls showed " + outside(published, 500'000)));
    QVERIFY(playerProperty(rig.bus, "Position").toLongLong() >= 0);
  }

  void rateAndVolumeFollowThePlayerBothWays() {
    Rig rig;
    QVERIFY2(rig.bus.isUp(), "dbus-daemon did not start");
    // Listens from before the first change, so that announcements can be checked apart from values
    // that a client reads.
    Announcements heard(rig.bus);
    QCOMPARE(rig.property("MinimumRate").toDouble(), 0.25);
    QCOMPARE(rig.property("MaximumRate").toDouble(), 4.0);
    QCOMPARE(rig.property("Rate").toDouble(), 1.0);
    QCOMPARE(rig.playerctl({"volume"}).toDouble(), 1.0);

    rig.setProperty("Rate", "double:1.5");
    QTRY_COMPARE(rig.player.rate(), 1.5);
    QTRY_COMPARE(heard.last.value("Rate").toDouble(), 1.5);
    rig.setProperty("Rate", "double:9");  // beyond the fastest speed
    // The request for 9 is cut to the published maximum of 4.
    QTRY_COMPARE(rig.player.rate(), 4.0);
    rig.setProperty("Rate", "double:0");  // pauses, as MPRIS asks, and keeps the speed
    QCOMPARE(rig.property("Rate").toDouble(), 4.0);
    qlm::test::runTask(rig.player.setRate(0.5));  // the player's own speed control
    QCOMPARE(rig.property("Rate").toDouble(), 0.5);

    // MPRIS counts volume from 0 to 1 and the player from 0 to 100, so 0.4 becomes 40, and 1.8 is
    // cut to 100.
    rig.playerctl({"volume", "0.4"});
    QTRY_COMPARE(rig.player.volume(), 40.0);
    QCOMPARE(rig.playerctl({"volume"}).toDouble(), 0.4);
    QTRY_COMPARE(heard.last.value("Volume").toDouble(), 0.4);
    rig.playerctl({"volume", "1.8"});
    QTRY_COMPARE(rig.player.volume(), 100.0);
    rig.player.setVolume(25);  // the player's own volume control
    QCOMPARE(rig.playerctl({"volume"}).toDouble(), 0.25);
    QTRY_COMPARE(heard.last.value("Volume").toDouble(), 0.25);
  }

  void shuffleAndLoopStatusAreTheQueues() {
    Rig rig;
    QVERIFY2(rig.bus.isUp(), "dbus-daemon did not start");
    Announcements heard(rig.bus);
    rig.queue.setQueue({item("a", "A"), item("b", "B"), item("c", "C")}, std::nullopt, 0);
    QCOMPARE(rig.playerctl({"shuffle"}), QString("Off"));
    QCOMPARE(rig.playerctl({"loop"}), QString("None"));

    rig.playerctl({"shuffle", "On"});
    QTRY_VERIFY(rig.queue.state().shuffleEnabled);
    QCOMPARE(rig.playerctl({"shuffle"}), QString("On"));
    QTRY_COMPARE(heard.last.value("Shuffle").toBool(), true);

    struct Case {
      const char* status;
      qlm::RepeatMode mode;
    };
    // "None" comes last, so the loop leaves repeat off for the check of an unknown status that
    // follows.
    for (const Case& c : {Case{"Track", qlm::RepeatMode::one}, Case{"Playlist", qlm::RepeatMode::all},
                          Case{"None", qlm::RepeatMode::off}}) {
      rig.playerctl({"loop", c.status});
      QTRY_COMPARE(rig.queue.state().repeatMode, c.mode);
      QCOMPARE(rig.playerctl({"loop"}), QString(c.status));
    }
    rig.setProperty("LoopStatus", "string:Sometimes");  // not an MPRIS loop status
    // An unknown status must leave the mode as it was and not fall back to some other one.
    QCOMPARE(rig.queue.state().repeatMode, qlm::RepeatMode::off);

    // The player's own controls reach the desktop's widgets.
    rig.queue.setRepeat(qlm::RepeatMode::all);
    // Shuffle was turned on by the client above, so this turns it off.
    rig.queue.toggleShuffle();
    QTRY_COMPARE(heard.last.value("LoopStatus").toString(), QString("Playlist"));
    QTRY_COMPARE(heard.last.value("Shuffle").toBool(), false);
  }

  void theControlsKeepTheLastTrackWhenTheQueueEmpties() {
    Rig rig;
    rig.queue.setQueue({item("t-2", "Second")}, std::nullopt, 0);
    QCOMPARE(rig.playerctl({"metadata", "title"}), QString("Second"));
    // The item has no artwork id, so the art address is absent and the client prints nothing.
    QCOMPARE(rig.playerctl({"metadata", "mpris:artUrl"}), QString());
    rig.queue.clear();
    // An empty queue has no current track, yet the metadata must stay and not go blank.
    QCOMPARE(rig.playerctl({"metadata", "title"}), QString("Second"));
  }

  void aSetPositionForAnotherTrackIsIgnored() {
    Rig rig;
    rig.seeksReachThePlayer = false;  // nothing is loaded
    rig.queue.setQueue({item("t-3", "Third")}, std::nullopt, 0);
    rig.service->setPosition(qlm::mprisTrackPath("someone-else"), 1'000'000);
    // Right track but a negative position, which is ignored just as the wrong track is.
    rig.service->setPosition(qlm::mprisTrackPath("t-3"), -5);
    QVERIFY(rig.seeks.isEmpty());
    // A valid request on the same track does get through, which shows that the two before it were
    // turned down for their arguments.
    rig.service->setPosition(qlm::mprisTrackPath("t-3"), 2'000'000);
    QCOMPARE(rig.seeks, QList<qlm::Micros>{2s});
  }

  void aSecondPlayerOnTheBusTakesAnInstanceName() {
    Rig rig;
    // Another process: a connection of its own.
    qlm::SmtcService other({rig.player, rig.queue, rig.clock, {}, {}}, rig.bus.connect("other player"));
    // The rig's service already holds the plain name, so this one has to fall back to a name that
    // ends in the process id.
    other.start();
    QCOMPARE(other.serviceName(),
             QString("org.mpris.MediaPlayer2.quilmera.instance%1").arg(QCoreApplication::applicationPid()));
  }

  void raiseAndQuitReachTheWindowAndTheExit() {
    Rig rig;
    // dbus-send sends a signal unless told otherwise, so the type is given. It asks for no reply
    // and may return before the player has acted, hence the polling below.
    rig.bus.run("dbus-send", {"--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.quilmera",
                              "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Raise"});
    rig.bus.run("dbus-send", {"--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.quilmera",
                              "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"});
    QTRY_COMPARE(rig.presses, (QStringList{"raise", "quit"}));
  }
};

QTEST_GUILESS_MAIN(SmtcServiceTest)
#include "smtc_service_test.moc"
