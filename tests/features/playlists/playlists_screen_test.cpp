// The playlists overview's rows under its search, and the section's flows: create, rename,
// delete, adding through the track picker, removing and reordering.

#include <QSignalSpy>
#include <QTest>

#include "core/db/track_repository.h"
#include "features/playlists/playlists_screen.h"
#include "features/playlists/sheets/sheet_requests.h"
#include "playlists_fixture.h"
#include "shared/navigation/screen_flags.h"
#include "support/posted_events.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

namespace {

QStringList rowNames(const PlaylistsScreenState& s) {
  QStringList names;
  for (const QVariant& row : s.rows()) names.append(row.toMap().value("name").toString());
  return names;
}

}  // namespace

class PlaylistsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void favouritesWithoutPlaylistsShowTheFavoriteRowAlone() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    PlaylistsScreenState s(l.c);
    QVERIFY(!s.anything());  // the empty view, without the search
    TrackRepository(*l.library.db).toggleFavorite("a");
    QTRY_VERIFY(s.favoriteShown());
    QVERIFY(s.anything());
    QVERIFY(s.rows().isEmpty());  // no "MY PLAYLISTS"
  }

  void theSearchFiltersPlaylistsAndTheFavoriteRowByItsTitle() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    TrackRepository(*l.library.db).toggleFavorite("a");
    l.playlist("Road Trip", {"a"});
    l.playlist("Gym");
    PlaylistsScreenState s(l.c);
    QTRY_VERIFY(s.favoriteShown());
    // Blanks and case are ignored: " ROAD " still finds "Road Trip". The favourite row's title
    // doesn't contain the word, so that row goes; "fav" below gives the opposite result.
    s.setSearch(" ROAD ");
    QCOMPARE(rowNames(s), QStringList{"Road Trip"});
    QVERIFY(!s.favoriteShown());
    s.setSearch("fav");
    QVERIFY(s.rows().isEmpty());
    QVERIFY(s.favoriteShown());
  }

  void rowsCountTracksAndFollowTitleChangesButNotSavedProgress() {
    PlaylistLibrary l;
    l.addTracks({"a", "b"});
    l.playlist("Road", {"a", "b"});
    PlaylistsScreenState s(l.c);
    QCOMPARE(s.rows()[0].toMap().value("trackCount").toInt(), 2);
    QCOMPARE(s.rows()[0].toMap().value("artworkIds").toStringList(), (QStringList{"art-a", "art-b"}));
    // Favourites load on their own and would announce rows too, which the spy would count as an
    // effect of saveProgress().
    QTRY_VERIFY(!l.c.read(favoriteTracksProvider).loading());
    QVERIFY(test::handlePostedEvents());  // the loading's own notices pass before the spy starts
    QSignalSpy rows(&s, &PlaylistsScreenState::rowsChanged);
    TrackRepository repo(*l.library.db);
    repo.saveProgress("a", 30);
    QVERIFY(test::handlePostedEvents());  // a quiet write: the rows, told a turn later, must not hear of it
    QCOMPARE(rows.size(), 0);
    const Track before = *repo.byId("a");
    TrackTagEdit edit;
    // The edit carries a value for each tag, so the other fields are copied from the stored track
    // to leave the title as the only change.
    edit.title = "New Title";
    edit.artist = before.artist;
    edit.album = before.album;
    edit.genre = before.genre;
    edit.artworkId = before.artworkId;
    QVERIFY(repo.applyTagEdit("a", edit));
    // One edit may announce the rows more than once, so only the fact that it does is checked.
    QTRY_VERIFY(rows.size() > 0);
  }

  void createRenameAndDeleteGoThroughTheirDialogs() {
    PlaylistLibrary l;
    PlaylistsScreenState s(l.c);
    // The typed blanks are removed on the way: the list below shows "Road Trip", and the rename
    // dialog later starts from that same text.
    l.dialogs->answers = {QVariant("  Road Trip ")};
    runTask(s.runCreate());
    QTRY_COMPARE(rowNames(s), QStringList{"Road Trip"});
    const QString id = s.rows()[0].toMap().value("id").toString();

    l.dialogs->answers = {QVariant("Road trip")};
    runTask(s.runRename(id));
    QCOMPARE(l.dialogs->requests.last().title, "Rename playlist");
    QCOMPARE(l.dialogs->requests.last().initial, "Road Trip");
    // Differs from the old name in case alone, which is accepted because a playlist doesn't clash
    // with itself.
    QTRY_COMPARE(rowNames(s), QStringList{"Road trip"});

    // The first round answers no and must leave the playlist in place; the second answers yes.
    // Checking both shows that the answer decides, not the mere closing of the dialog.
    l.dialogs->answers = {QVariant(false)};
    runTask(s.runDelete(id));
    QCOMPARE(l.dialogs->requests.last().title, "Delete Playlist");
    QCOMPARE(l.dialogs->requests.last().message, "This will permanently delete this playlist");
    QVERIFY(s.playlistExists(id));
    l.dialogs->answers = {QVariant(true)};
    runTask(s.runDelete(id));
    QTRY_VERIFY(s.rows().isEmpty());
    QVERIFY(!s.playlistExists(id));
  }

  void aCancelledPromptChangesNothingAndSaysNothing() {
    PlaylistLibrary l;
    PlaylistsScreenState s(l.c);
    // No answer is queued, so the prompt ends without a name. That must create nothing and also
    // stay silent, unlike a blank name.
    runTask(s.runCreate());
    QCOMPARE(l.c.read(playlistRepositoryProvider).all()->size(), 0);
    QVERIFY(l.notices->shown.isEmpty());
  }

  void pickedTracksGoIntoTheOpenPlaylistWithTheirReport() {
    PlaylistLibrary l;
    l.addTracks({"a", "b", "c", "d", "e"});
    const QString road = l.playlist("Road", {"a", "b"});
    l.c.read(openPlaylistIdProvider).set(road);
    PlaylistsScreenState s(l.c);
    // Context object for the connection: it is destroyed before the state and the library, and the
    // connection ends with it.
    QObject host;
    connect(&l.c.read(playlistSheetRequestsProvider), &PlaylistSheetRequests::trackPickerRequested, &host,
            [](TrackPickerState* picker) {
              // Plays the user from inside the signal: it selects all five tracks and confirms
              // before the emit returns.
              picker->toggleAll();
              picker->done();
            });
    runTask(s.runAddTracks(road));
    QCOMPARE(l.trackIdsOf(road), (QStringList{"a", "b", "c", "d", "e"}));
    QCOMPARE(l.dialogs->requests.last().title, "Duplicate Track(s)");
    // Five tracks were picked and a and b were already there, so 3 are added and 2 reported. The
    // new ones follow the old in the playlist.
    QCOMPARE(l.dialogs->requests.last().message, "3 Track(s) Added\n2 Track(s) already exists.");
  }

  void aPickerClosedWithoutDoneAddsNothing() {
    PlaylistLibrary l;
    l.addTracks({"a"});
    const QString road = l.playlist("Road");
    l.c.read(openPlaylistIdProvider).set(road);
    PlaylistsScreenState s(l.c);
    QObject host;
    connect(&l.c.read(playlistSheetRequestsProvider), &PlaylistSheetRequests::trackPickerRequested, &host,
            [](TrackPickerState* picker) { picker->cancel(); });
    runTask(s.runAddTracks(road));
    QVERIFY(l.trackIdsOf(road).isEmpty());
    QVERIFY(l.notices->shown.isEmpty());
  }

  // Entries of deleted tracks are not shown; a drag counts shown rows only.
  void reorderingMovesTheDraggedTrackPastEntriesOfDeletedTracks() {
    PlaylistLibrary l;
    l.addTracks({"a", "b", "c"});
    const QString road = l.playlist("Road", {"a", "x", "b", "c"});  // "x" is no track
    PlaylistsScreenState s(l.c);
    // Stored entries are a, x, b, c and shown rows are a, b, c. Row 1 is where a ends up, so the
    // result is b, a, c. If stored entries were counted, a would only pass x and the shown order
    // would stay the same.
    s.movePlaylistEntry(road, 0, 1);  // a dragged below b
    QCOMPARE(l.trackIdsOf(road), (QStringList{"b", "a", "c"}));
    s.removeFromPlaylist(road, "c");
    QCOMPARE(l.trackIdsOf(road), (QStringList{"b", "a"}));
  }
};

QTEST_GUILESS_MAIN(PlaylistsScreenTest)
#include "playlists_screen_test.moc"
