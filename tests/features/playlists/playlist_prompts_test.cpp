// Checking a playlist name before it is stored, creating the playlist with its usage event, and
// reporting picked tracks put into a playlist.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/telemetry/analytics.h"
#include "features/playlists/playlist_prompts.h"
#include "features/playlists/playlists_list.h"
#include "playlists_fixture.h"
#include "support/fake_http_server.h"
#include "support/loopback_telemetry.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

// Data slots fill a table, and the slot of the same name then runs once for each row, fetching the
// columns by name. Each run builds its own PlaylistLibrary, so playlists, dialogs and notices from
// one case can't reach the next. Results are read from what the functions return and from what the
// fixture recorded; the usage event is instead read from the request that a local HTTP server
// received.
class PlaylistPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void validatePlaylistName_data() {
    QTest::addColumn<std::optional<QString>>("input");
    QTest::addColumn<bool>("renamingRoadTrip");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("notice");
    const QString taken = "A playlist with this name already exists.";
    QTest::newRow("blanks at both ends are dropped")
        << std::optional<QString>("  Gym  ") << false << std::optional<QString>("Gym") << QString();
    QTest::newRow("another case of a used name")
        << std::optional<QString>("ROAD TRIP ") << false << std::optional<QString>() << taken;
    // The run creates this playlist as " Mix ". For "mix" to count as taken, outer blanks and case
    // must be ignored on the existing name too, not just on the typed one.
    QTest::newRow("a used name with outer blanks stored")
        << std::optional<QString>("mix") << false << std::optional<QString>() << taken;
    // The typed name equals "road trip" but for case. It passes because the renamed playlist's own
    // id is given, which leaves that playlist out of the clash check.
    QTest::newRow("renaming itself to another case")
        << std::optional<QString>("Road Trip") << true << std::optional<QString>("Road Trip") << QString();
    QTest::newRow("renaming to another's name")
        << std::optional<QString>("Mix") << true << std::optional<QString>() << taken;
    QTest::newRow("only blanks") << std::optional<QString>("   ") << false << std::optional<QString>()
                                 << "Enter a name.";
    // No input at all gives neither a name nor a notice, unlike typed blanks, which are answered
    // with "Enter a name."
    QTest::newRow("cancelled prompt")
        << std::optional<QString>() << false << std::optional<QString>() << QString();
  }

  void validatePlaylistName() {
    QFETCH(std::optional<QString>, input);
    QFETCH(bool, renamingRoadTrip);
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, notice);
    PlaylistLibrary l;
    const QString roadTrip = l.playlist("road trip");
    l.playlist(" Mix ");
    const std::optional<QString> renamed = renamingRoadTrip ? std::optional(roadTrip) : std::nullopt;
    QCOMPARE(qlm::validatePlaylistName(l.c, input, renamed), stored);
    QCOMPARE(l.notices->lastText(), notice);
  }

  void creatingAPlaylistReportsTheUsageEvent() {
    FakeHttpServer server;
    PlaylistLibrary l;
    l.c.override(analyticsProvider, std::make_shared<Analytics>(loopbackTelemetry(server, "A-US-1")));
    const Playlist created = createPlaylistNamed(l.c, "Road trip");
    // The event travels over HTTP, so the event loop has to run until it arrives. If it doesn't,
    // the macro leaves the slot, and first() below is not called on an empty list.
    QTRY_COMPARE(server.requests().size(), 1);
    const QJsonArray events = QJsonDocument::fromJson(server.requests().first().body).array();
    QCOMPARE(l.c.read(playlistsProvider).playlists(), QList<Playlist>{created});
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0]["eventName"].toString(), QString("playlist_created"));
    // toObject() gives an empty object for a missing value as well, so this holds when no property
    // is sent along, the playlist's name included.
    QCOMPARE(events[0]["props"].toObject(), QJsonObject{});
  }

  void playlistsAreInNaturalNameOrder() {
    PlaylistLibrary l;
    // Created in plain character order, where '1' comes before '9' and capitals before small
    // letters. The expected order is the exact reverse, which needs digits compared as numbers and
    // case ignored.
    for (const char* name : {"Mix 10", "Mix 9", "mix 1"}) l.playlist(name);
    QStringList names;
    for (const Playlist& p : l.c.read(playlistsProvider).playlists()) names.append(p.name);
    QCOMPARE(names, (QStringList{"mix 1", "Mix 9", "Mix 10"}));
  }

  void reportTracksAdded_data() {
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<QString>("dialogMessage");
    QTest::addColumn<QString>("notice");
    // Duplicates turn the report into a dialog and suppress the notice; with none, a notice alone
    // appears, worded differently for one track and for several.
    QTest::newRow("some were there") << 3 << 2 << "3 Track(s) Added\n2 Track(s) already exists." << QString();
    QTest::newRow("one new") << 1 << 0 << QString() << "Track Added";
    QTest::newRow("three new") << 3 << 0 << QString() << "3 Tracks Added";
  }

  void reportTracksAdded() {
    QFETCH(int, added);
    QFETCH(int, duplicates);
    QFETCH(QString, dialogMessage);
    QFETCH(QString, notice);
    PlaylistLibrary l;
    runTask(qlm::reportTracksAdded(l.c, added, duplicates));
    if (dialogMessage.isEmpty()) {
      QVERIFY(l.dialogs->requests.isEmpty());
    } else {
      QCOMPARE(l.dialogs->requests.size(), 1);
      QCOMPARE(l.dialogs->requests[0].title, "Duplicate Track(s)");
      QCOMPARE(l.dialogs->requests[0].message, dialogMessage);
    }
    QCOMPARE(l.notices->lastText(), notice);
  }
};

QTEST_GUILESS_MAIN(PlaylistPromptsTest)
#include "playlist_prompts_test.moc"
