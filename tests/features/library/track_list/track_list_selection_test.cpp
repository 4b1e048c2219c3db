// Selection mode of a track list page over a real library: what select-all covers, the chosen
// tracks and their order, and what queueing, sharing and deleting them do to the mode.

#include <QtTest>

#include "core/db/track_repository.h"
#include "core/playback/queue_controller.h"
#include "library_page_fixture.h"
#include "shared/navigation/phone_link_opening.h"

using namespace qlm;

namespace {

// Gives -1 for an id that isn't shown. A row holds only while the shown list stays the same, so
// look it up right before using it.
int rowOf(test::LibraryPage& p, const QString& id) { return int(p.shownIds().indexOf(id)); }

}  // namespace

// The fixture numbers ids by the order of the titles passed in, while rows are sorted by name:
// with "Charlie", "Alpha", the track t1 is row 0 and t0 is row 1. Several tests use this to tell
// list order from the order of ids or picks.
class TrackListSelectionTest : public QObject {
  Q_OBJECT
 private slots:
  void selectAllCoversTheShownRowsOnly() {
    test::LibraryPage p({"Alpha", "Beta", "Gamma", "Alpine"});
    TrackListSelection& s = p.selection();
    s.setActive(true);
    QVERIFY(p.c.read(selectionModeProvider).get());
    p.page->setSearching(true);
    // Matches Alpha (t0) and Alpine (t3), two of the four tracks.
    p.page->setQuery("alp");
    QVERIFY(!s.allShownSelected());
    s.toggleAllShown();
    QVERIFY(s.allShownSelected());
    QCOMPARE(s.chosenCount(), 2);
    for (int row = 0; row < p.page->model()->rowCount(); ++row)
      QVERIFY(p.page->model()->data(p.page->model()->index(row), TrackListModel::PickedRole).toBool());

    p.page->stopSearching();  // the filter limits what select-all covers, not what stays chosen
    QCOMPARE(s.chosenCount(), 2);
    QVERIFY(!s.allShownSelected());
    p.page->setSearching(true);
    p.page->setQuery("nothing like it");
    QVERIFY(!s.allShownSelected());  // an empty shown list: "Select All", dimmed
    p.page->stopSearching();

    // The chosen set goes from t0, t3 to t1, t3: one added, one dropped, so the count is 2 again.
    s.toggle(rowOf(p, "t1"));
    s.toggle(rowOf(p, "t0"));  // picked earlier: now unpicked
    QCOMPARE(s.chosenCount(), 2);
    // From a partial choice the toggle first completes it to all four tracks; only when everything
    // shown is chosen does it clear.
    s.toggleAllShown();
    QVERIFY(s.allShownSelected());
    s.toggleAllShown();  // "Deselect All"
    QCOMPARE(s.chosenCount(), 0);

    // One pick is needed here, as the set is empty at this point and the emptying on leaving
    // couldn't be seen otherwise.
    s.toggle(0);
    s.setActive(false);  // leaving empties the set
    s.setActive(true);
    QCOMPARE(s.chosenCount(), 0);
  }

  void nothingChosenDoesNothing() {
    test::LibraryPage p({"Alpha", "Beta"});
    TrackListSelection& s = p.selection();
    s.setActive(true);
    QVERIFY(s.menuEntries().isEmpty());  // a right click opens no menu
    // With an empty choice both calls return without a queue entry or a question, and the mode
    // stays on, unlike a queueing that had tracks to work with.
    s.queue();
    s.remove();
    QVERIFY(p.c.read(queueControllerProvider).state().isEmpty());
    QVERIFY(p.dialogs->requests.isEmpty());
    QVERIFY(s.active());
  }

  void queueingAddsTheChosenInListOrderAndLeaves() {
    test::LibraryPage p({"Charlie", "Alpha", "Bravo"});
    TrackListSelection& s = p.selection();
    s.setActive(true);
    // Charlie is picked before Alpha, yet the queue must get Alpha first: the list decides the
    // order, not the picking.
    s.toggle(rowOf(p, "t0"));
    s.toggle(rowOf(p, "t1"));
    s.queue();
    QStringList queued;
    for (const QueueItem& item : p.c.read(queueControllerProvider).state().items) queued.append(item.title());
    QCOMPARE(queued, QStringList({"Alpha", "Charlie"}));
    QCOMPARE(p.lastNotice(), QString("Added to queue"));
    QVERIFY(!s.active());
    QVERIFY(!p.c.read(selectionModeProvider).get());

    // The track is in the queue from the first round. The notice changes, but the mode ends all
    // the same.
    s.setActive(true);
    s.toggle(rowOf(p, "t1"));
    s.choose("queue");
    QCOMPARE(p.lastNotice(), QString("Already in queue"));
    QVERIFY(!s.active());
  }

  void sharingOffersTheChosenAndKeepsTheSelection() {
    test::LibraryPage p({"Charlie", "Alpha"});
    TrackListSelection& s = p.selection();
    s.setActive(true);
    s.toggleAllShown();
    s.choose("send");
    const auto opening = p.c.read(phoneLinkOpeningProvider).get();
    QVERIFY(opening.has_value());
    // Alpha (t1) comes before Charlie (t0), the list order again.
    QCOMPARE(opening->trackIds, QStringList({"t1", "t0"}));
    QVERIFY(!opening->peer.has_value());
    QVERIFY(p.c.read(phoneLinkOpenProvider).get());
    QVERIFY(s.active());
    QCOMPARE(s.chosenCount(), 2);
  }

  void deletingAsksAndLeavesOnlyWhenConfirmed() {
    test::LibraryPage p({"Alpha", "Beta", "Gamma"});
    TrackListSelection& s = p.selection();
    s.setActive(true);
    s.toggle(rowOf(p, "t0"));
    s.toggle(rowOf(p, "t2"));
    // The answer has to be in place before remove() asks. A refusal leaves both the mode and the
    // two picks as they were.
    p.dialogs->answers = {QVariant(false)};
    s.remove();
    QTRY_COMPARE(p.dialogs->requests.size(), 1);
    QCOMPARE(p.dialogs->requests[0].message, QString("Selected tracks will be deleted permanently."));
    QVERIFY(s.active());
    QCOMPARE(s.chosenCount(), 2);

    p.dialogs->answers = {QVariant(true)};
    s.choose("remove");
    QTRY_VERIFY(!s.active());  // after the whole deletion
    QVERIFY(!p.c.read(trackRepositoryProvider).byId("t0"));
    QVERIFY(!p.c.read(trackRepositoryProvider).byId("t2"));
    QCOMPARE(p.lastNotice(), QString("2 tracks removed"));
    // The page's rows may catch up with the repository later than the mode ends, so they get a
    // wait of their own.
    QTRY_COMPARE(p.shownIds(), QStringList({"t1"}));
  }

  void theMenuOffersWhatTheListAllows() {
    test::LibraryPage p({"Alpha", "Beta"});
    TrackListSelection& s = p.selection();
    s.setActive(true);
    s.toggle(0);
    // Builds the entries anew on each call, since they depend on the page flags switched below.
    auto values = [&] {
      QStringList out;
      for (const MenuEntry& e : s.menuEntries()) out.append(e.value.toString());
      return out;
    };
    QCOMPARE(values(), QStringList({"queue", "send", "", "remove"}));
    QCOMPARE(s.removeLabel(), QString("Delete"));

    // With neither deleting nor removing allowed, the last entry goes together with its divider.
    p.page->setCanDelete(false);  // a smart list
    QCOMPARE(values(), QStringList({"queue", "send"}));
    QVERIFY(!s.removable());

    p.page->setHasRemove(true);  // a playlist removes tracks itself, without asking
    QCOMPARE(s.removeLabel(), QString("Remove from playlist"));
    QSignalSpy removals(p.page.get(), &TrackListPageController::removeRequested);
    // Row 0 is still chosen from above, so this makes two tracks, and the page emits one
    // removeRequested for each, in list order.
    s.toggle(1);
    s.remove();
    QCOMPARE(removals.size(), 2);
    QCOMPARE(removals[0][0].toString(), QString("t0"));
    QVERIFY(p.dialogs->requests.isEmpty());
    QVERIFY(!s.active());
  }

  void aPageThatGoesInSelectionModeGivesTheMiniPlayerBack() {
    test::LibraryPage p({"Alpha"});
    p.selection().setActive(true);
    // Destroys the page and its selection with it, which is why no reference to the selection is
    // kept in this test. The shared flag is still set right afterwards and clears only when the
    // event loop runs.
    p.page.reset();
    QVERIFY(p.c.read(selectionModeProvider).get());  // reset after the page's teardown
    QTRY_VERIFY(!p.c.read(selectionModeProvider).get());
  }
};

QTEST_MAIN(TrackListSelectionTest)
#include "track_list_selection_test.moc"
