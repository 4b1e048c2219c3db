/*
 * Drives a track list page controller against a recording playback and reads back what clicks,
 * searches, sorting, dragging and shuffling asked of it. Each test builds its own Page, which puts
 * preferences in a temporary directory and the recording playback into a provider container, then
 * creates the controller from that container. Tests call the controller directly, as a view would,
 * and move the fake's current item to imitate playback advancing. Results are seen through the
 * recorded calls, the controller's signals and the container's shared state.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "features/library/track_list/track_list_page_controller.h"
#include "shared/navigation/screen_flags.h"

using namespace qlm;

namespace {

// Records each request and leaves current alone, so nothing counts as playing after a click until
// a test calls moveTo().
class FakePlayback : public ListPlayback {
 public:
  QString current;
  struct Call {
    QStringList ids;
    int start;
    bool shuffled;
  };
  std::vector<Call> calls;
  QString currentItemId() const override { return current; }
  bool isPlaying() const override { return !current.isEmpty(); }
  // Has no suspension point before the call is recorded; the tests look at calls right after
  // play(), without running the event loop.
  qlm::Task<bool> playContext(TrackList tracks, int startIndex, bool shuffled) override {
    QStringList ids;
    for (const auto& t : tracks) ids.append(t.id);
    calls.push_back({ids, startIndex, shuffled});
    co_return true;
  }
  // Sets the id before emitting, so that a listener asking currentItemId() from its slot gets the
  // new item.
  void moveTo(const QString& id) {
    current = id;
    emit currentItemChanged();
  }
};

Track track(const QString& id, const QString& title, const QString& artist = "Unknown") {
  Track t;
  t.id = id;
  t.title = title;
  t.artist = artist;
  t.filePath = "/songs/" + title + ".mp3";
  return t;
}

// Members are destroyed in reverse order: the controller goes first, then the playback and the
// container it was built with, and the directory holding the preferences last. Keep that order
// when adding members.
struct Page {
  QTemporaryDir dir;
  ProviderContainer c;
  std::shared_ptr<FakePlayback> playback = std::make_shared<FakePlayback>();
  std::unique_ptr<TrackListPageController> page;
  Page() {
    // The overrides come before the controller is made, so anything it reads from the container
    // while being constructed is already the test's own.
    c.override(sharedPreferencesProvider, PreferenceStore::open(dir.filePath("preferences.json")));
    c.override<ListPlayback>(listPlaybackProvider, playback);
    page = std::make_unique<TrackListPageController>(c, TrackListKind::library);
    // The given order c, a, b differs from the name order a, b, c, and the artists of c and b
    // differ only in case. The click, search and sort tests depend on both.
    page->setTracks({track("c", "Gamma", "Rock"), track("a", "Alpha"), track("b", "Beta", "rock")});
  }
};

}  // namespace

class TrackListPageControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void clickPlaysTheWholeSortedListFromTheTrack() {
    Page p;
    QCOMPARE(p.page->model()->rowCount(), 3);
    p.page->play(1);  // Beta in name order
    QCOMPARE(p.playback->calls.size(), size_t(1));
    QCOMPARE(p.playback->calls[0].ids, QStringList({"a", "b", "c"}));
    QCOMPARE(p.playback->calls[0].start, 1);
    QVERIFY(!p.playback->calls[0].shuffled);
  }

  void clickOnASearchHitPlaysTheWholeListAndRemembersTheSearch() {
    Page p;
    p.page->setSearching(true);
    // Matches the artists "Rock" and "rock": case and the trailing space don't count. The
    // remembered entry loses the space but keeps the capitals.
    p.page->setQuery("ROCK ");
    QCOMPARE(p.page->model()->rowCount(), 2);
    p.page->play(1);  // Gamma, third of the whole list
    QCOMPARE(p.playback->calls[0].ids, QStringList({"a", "b", "c"}));
    QCOMPARE(p.playback->calls[0].start, 2);
    QCOMPARE(p.page->recentSearches()->entries(), QStringList({"ROCK"}));
  }

  void clickOnTheCurrentTrackShowsTheNowPlayingScreen() {
    Page p;
    p.playback->moveTo("b");
    // Row 1 is b, already the current item, so the click opens the now playing screen and must not
    // start the list again.
    p.page->play(1);
    QVERIFY(p.playback->calls.empty());
    QVERIFY(p.c.read(nowPlayingVisibleProvider).get());
  }

  void followsTheCurrentItemUnlessSearching() {
    Page p;
    QSignalSpy rows(p.page.get(), &TrackListPageController::showRow);
    p.playback->moveTo("c");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), 2);
    QVERIFY(rows[0][1].toBool());
    QVERIFY(p.page->model()->data(p.page->model()->index(2), TrackListModel::IsCurrentRole).toBool());
    // Search mode alone stops the following, even with no query typed: the move to a adds no row
    // signal.
    p.page->setSearching(true);
    p.playback->moveTo("a");
    QCOMPARE(rows.size(), 1);
    p.page->stopSearching();
    // Search is over by now, so only selection mode can be holding the page still for the next
    // move.
    p.page->selection()->setActive(true);
    QVERIFY(p.c.read(selectionModeProvider).get());
    p.playback->moveTo("b");
    QCOMPARE(rows.size(), 1);
  }

  // A list with an order of its own: the shown rows are that order, mirrored when descending.
  void draggedRowsMoveInTheCallersOrder() {
    Page p;
    TrackListPageController page(p.c, TrackListKind::playlist);
    TrackList tracks;
    // Ids and positions agree and there are ten tracks, so a mirrored row r stands for position 9
    // - r.
    for (int i = 0; i < 10; ++i) tracks.append(track(QString::number(i), QStringLiteral("T%1").arg(i)));
    page.setTracks(tracks);
    QSignalSpy moves(&page, &TrackListPageController::reorderRequested);
    page.setHasReorder(true);
    page.sort()->setField(SortField::custom);
    page.sort()->setAscending(false);
    QVERIFY(page.reorderAllowed());
    // Descending, shown row 0 is position 9 and shown row 2 is position 7, so the signal carries 9
    // and 7. Ascending, the same drag gives 0 and 2.
    page.reorder(0, 2);  // the shown first row to the third place
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves[0][0].toInt(), 9);
    QCOMPARE(moves[0][1].toInt(), 7);
    page.sort()->setAscending(true);
    page.reorder(0, 2);
    QCOMPARE(moves[1][0].toInt(), 0);
    QCOMPARE(moves[1][1].toInt(), 2);

    page.setSearching(true);  // a typed query, another field or a selection: no dragging
    page.setQuery("t");
    QVERIFY(!page.reorderAllowed());
    // Each obstacle is lifted before the next is set, so every refusal has a single cause.
    page.stopSearching();
    page.selection()->setActive(true);
    QVERIFY(!page.reorderAllowed());
    page.selection()->setActive(false);
    page.sort()->setField(SortField::title);
    QVERIFY(!page.reorderAllowed());
    // The call itself must refuse too, not just reorderAllowed(): the count stays at the two
    // earlier moves.
    page.reorder(0, 2);
    QCOMPARE(moves.size(), 2);
  }

  void shuffleLeavesSearchAndShowsTheFirstTrack() {
    Page p;
    p.page->setSearching(true);
    // Would leave just Alpha shown; the three ids recorded below prove that shuffle takes the
    // whole list.
    p.page->setQuery("alp");
    QSignalSpy rows(p.page.get(), &TrackListPageController::showRow);
    p.page->shuffle();
    QVERIFY(!p.page->searching());
    QCOMPARE(p.page->query(), QString());
    QCOMPARE(p.playback->calls.size(), size_t(1));
    QVERIFY(p.playback->calls[0].shuffled);
    QCOMPARE(p.playback->calls[0].ids.size(), 3);
    // The row may be announced only once the event loop runs, hence the wait. The starting track
    // isn't fixed, so the row is compared with the recorded start.
    QTRY_COMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), p.playback->calls[0].start);
  }

  void sortChoiceFollowsTheKindsController() {
    Page p;
    // Ignoring case gives c, b, a. A case-sensitive comparison would put "Unknown" between "Rock"
    // and "rock" and give c, a, b.
    p.page->sort()->setField(SortField::artist);
    QStringList ids;
    for (int r = 0; r < 3; ++r)
      ids.append(p.page->model()->data(p.page->model()->index(r), TrackListModel::TrackIdRole).toString());
    QCOMPARE(ids, QStringList({"c", "b", "a"}));  // Rock and rock tie and keep their given order
  }

  void pickingARecentSearchMovesItFirst() {
    Page p;
    p.page->recentSearches()->remember("one");
    p.page->recentSearches()->remember("two");
    p.page->setSearching(true);
    p.page->pickRecent("one");
    QCOMPARE(p.page->query(), QString("one"));
    QCOMPARE(p.page->recentSearches()->entries().first(), QString("one"));
  }
};

QTEST_GUILESS_MAIN(TrackListPageControllerTest)
#include "track_list_page_controller_test.moc"
