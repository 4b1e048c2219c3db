// The add-to-playlist sheet: the rows' counts and marks, the outcome of adding, the search and
// the new-playlist flow.

#include <QSignalSpy>
#include <QTest>

#include "features/playlists/sheets/add_to_playlist_state.h"
#include "features/playlists/sheets/sheet_requests.h"
#include "playlists_fixture.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Looks a row up by its shown name. Without a match the map is empty, and its values then read as
// false or as empty strings.
QVariantMap rowNamed(const AddToPlaylistState& s, const QString& name) {
  for (const QVariant& row : s.rows())
    if (row.toMap().value("name") == name) return row.toMap();
  return {};
}

}  // namespace

// Each test has a PlaylistLibrary of its own, declared before the sheet's state because the state
// is built on the library's container and must be destroyed first.
class AddToPlaylistStateTest : public QObject {
  Q_OBJECT

 private slots:
  void addedNotice_data() {
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::newRow("one of one") << 1 << 1 << "Track Added"
                                << "check";
    QTest::newRow("five of five") << 5 << 5 << "5 Tracks Added"
                                  << "check";
    // The second line counts what was left out: 3 chosen - 2 added = 1. The icon stays a check as
    // long as at least one track went in.
    QTest::newRow("two of three") << 2 << 3 << "2 Track(s) Added\n1 Track(s) already exists."
                                  << "check";
    QTest::newRow("none of one") << 0 << 1 << "Track Already Exists"
                                 << "close";
    QTest::newRow("none of two") << 0 << 2 << "Duplicate Track(s)"
                                 << "close";
  }

  void addedNotice() {
    QFETCH(int, added);
    QFETCH(int, total);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    // The qualifier is needed: inside this class the plain name finds the test method, which hides
    // the function under test.
    const AddedNotice notice = qlm::addedNotice(added, total);
    QCOMPARE(notice.text, text);
    QCOMPARE(notice.icon, icon);
  }

  void oneTrackAlreadyInIsMarkedAndAddingItAgainKeepsTheSheetOpen() {
    PlaylistLibrary l;
    l.addTracks({"a", "b"});
    l.playlist("Road", {"a"});
    AddToPlaylistState s(l.c, l.tracks({"a"}));
    const QVariantMap row = rowNamed(s, "Road");
    QCOMPARE(row.value("allIn").toBool(), true);
    QCOMPARE(row.value("subtitle").toString(), "1 Tracks");
    QSignalSpy closed(&s, &AddToPlaylistState::closed);
    // False means nothing was added. The sheet then stays open, so the closed signal must not have
    // been sent.
    QVERIFY(!s.addToNow(row.value("id").toString()));
    QCOMPARE(l.notices->lastText(), "Track Already Exists");
    QCOMPARE(l.notices->lastIcon(), "close");
    QCOMPARE(closed.size(), 0);
  }

  void someAlreadyInShowTheirCountAndTheRestIsAdded() {
    PlaylistLibrary l;
    l.addTracks({"a", "b", "c"});
    const QString road = l.playlist("Road", {"b"});
    AddToPlaylistState s(l.c, l.tracks({"a", "b", "c"}));
    // The first number is the playlist's own size, the second how many of the chosen tracks it
    // already holds. Here "b" is the one track behind both.
    QCOMPARE(rowNamed(s, "Road").value("subtitle").toString(), "1 Tracks · 1 Duplicate Track(s)");
    QCOMPARE(rowNamed(s, "Road").value("allIn").toBool(), false);
    QSignalSpy closed(&s, &AddToPlaylistState::closed);
    QVERIFY(s.addToNow(road));
    QCOMPARE(l.notices->lastText(), "2 Track(s) Added\n1 Track(s) already exists.");
    QCOMPARE(l.notices->lastIcon(), "check");
    QCOMPARE(closed.size(), 1);
    // New tracks go to the end in the order they were chosen, and "b" keeps its place instead of
    // moving.
    QCOMPARE(l.trackIdsOf(road), (QStringList{"b", "a", "c"}));
  }

  void theSameTrackTwiceIsAddedOnce() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    const QString road = l.playlist("Road");
    AddToPlaylistState s(l.c, l.tracks({"a", "a"}));
    QVERIFY(s.addToNow(road));
    QCOMPARE(l.trackIdsOf(road), QStringList{"a"});
    // The repeat within the selection is reported as already existing, although the playlist
    // started out empty: 2 chosen - 1 added = 1.
    QCOMPARE(l.notices->lastText(), "1 Track(s) Added\n1 Track(s) already exists.");
  }

  void rowsFollowTheDatabaseWhileOpen() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    const QString road = l.playlist("Road");
    AddToPlaylistState s(l.c, l.tracks({"a"}));
    QCOMPARE(rowNamed(s, "Road").value("allIn").toBool(), false);
    // Written through the repository, past the sheet's state, so the row can change only if the
    // state follows the database. The update may come later, hence the polling.
    l.c.read(playlistRepositoryProvider).addTracks(road, {"a"});
    QTRY_COMPARE(rowNamed(s, "Road").value("allIn").toBool(), true);
    l.playlist("Gym");
    QTRY_COMPARE(s.rows().size(), 2);
  }

  void theSearchShowsFromNinePlaylistsOnAndFilters() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    for (int i = 1; i <= 8; ++i) l.playlist(QString("List %1").arg(i));
    {
      // Scoped so that this state is gone before the ninth playlist is added. Eight is the largest
      // count without a search field.
      AddToPlaylistState s(l.c, l.tracks({"a"}));
      QVERIFY(!s.searchShown());
    }
    l.playlist("Gym");
    AddToPlaylistState s(l.c, l.tracks({"a"}));
    QTRY_VERIFY(s.searchShown());
    // Spaces around the text and the case of letters are ignored, so this matches "Gym" and none
    // of the "List" names.
    s.setSearch("  GYM ");
    QCOMPARE(s.rows().size(), 1);
    s.setSearch("nothing like it");
    QCOMPARE(s.rows().size(), 0);
    QVERIFY(s.searchShown());  // it stays while a search is typed
  }

  void severalTracksShowTheLastThreeCoversAndTheFirstThreeTitles() {
    PlaylistLibrary l;
    l.addTracks({"a", "b", "c", "d"});
    AddToPlaylistState s(l.c, l.tracks({"a", "b", "c", "d"}));
    const QVariantMap songs = s.songs();
    QCOMPARE(songs.value("title").toString(), "4 Tracks");
    // Covers are taken from the end of the selection, newest choice first, while the titles below
    // come from its start. With four tracks, "a" has no cover and "d" no title.
    QCOMPARE(songs.value("artworkIds").toStringList(), (QStringList{"art-d", "art-c", "art-b"}));
    QCOMPARE(songs.value("detail").toString(), "a, b, c");
  }

  void aNewPlaylistUnderAUsedNameIsRefusedAndTheSheetStaysOpen() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    l.playlist("Road Trip");
    AddToPlaylistState s(l.c, l.tracks({"a"}));
    QSignalSpy closed(&s, &AddToPlaylistState::closed);
    // The answer the scripted dialog gives in place of a user. It differs from "Road Trip" in case
    // and by a leading space, and must still count as the same name.
    l.dialogs->answers = {QVariant(" road trip")};
    runTask(s.runNewPlaylist());
    QCOMPARE(l.notices->lastText(), "A playlist with this name already exists.");
    QCOMPARE(closed.size(), 0);
    // Still the one playlist made above, so the refusal came before anything was created.
    QCOMPARE(l.c.read(playlistRepositoryProvider).all()->size(), 1);
  }

  void aNewPlaylistTakesTheTracksAndClosesTheSheet() {
    PlaylistLibrary l;
    l.addTracks({"a", "b"});
    AddToPlaylistState s(l.c, l.tracks({"a", "b"}));
    QSignalSpy closed(&s, &AddToPlaylistState::closed);
    l.dialogs->answers = {QVariant("Gym")};
    runTask(s.runNewPlaylist());
    QCOMPARE(l.dialogs->requests[0].title, "New playlist");
    QCOMPARE(l.dialogs->requests[0].hint, "Playlist name");
    // The tracks go in as part of creating the playlist, and the notice is the same as for adding
    // to an existing one.
    QCOMPARE(l.notices->lastText(), "2 Tracks Added");
    QCOMPARE(closed.size(), 1);
  }

  void theSheetOpensThroughTheLayerAndCompletesWhenClosed() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    const QString road = l.playlist("Road");
    PlaylistSheetRequests& requests = l.c.read(playlistSheetRequestsProvider);
    // The context object of the connection below. It is declared last and so destroyed first,
    // which ends the connection before the library goes away.
    QObject host;
    // The layer's stand-in taps the playlist's row.
    connect(&requests, &PlaylistSheetRequests::addToPlaylistRequested, &host,
            [road](AddToPlaylistState* state) { state->addTo(road); });
    // The task completes only when the sheet is closed. The connected handler adds the track as
    // soon as the sheet is requested, which closes it; with no one answering the request, this
    // call would not get its result.
    runTask(showAddToPlaylistDialog(l.c, l.tracks({"a"})));
    QCOMPARE(l.trackIdsOf(road), QStringList{"a"});
  }
};

QTEST_GUILESS_MAIN(AddToPlaylistStateTest)
#include "add_to_playlist_state_test.moc"
