// A track's menus: which actions each kind of list and track offers, in which order, and what
// each action does to the queue, the favourites, the phone link and the library.

#include <QtTest>

#include "core/db/track_repository.h"
#include "core/playback/queue_controller.h"
#include "features/library/track_list/track_dialogs.h"
#include "features/library/track_list/track_menu.h"
#include "library_page_fixture.h"
#include "shared/navigation/phone_link_opening.h"

using namespace qlm;

// Lets QTest carry contexts as a data column and QFETCH read them back. The macro specialises a Qt
// template, so it must stand outside any namespace and use the qualified name.
Q_DECLARE_METATYPE(qlm::TrackMenuContext)

namespace {

// A divider as "|", a destructive action with "!" after its label.
QStringList labelsOf(const QList<MenuEntry>& entries) {
  QStringList labels;
  for (const MenuEntry& e : entries)
    labels.append(e.divider ? QStringLiteral("|") : e.label + (e.destructive ? "!" : ""));
  return labels;
}

// The braces fill the context by position, and four of its members are plain flags, so a swapped
// pair would still compile. The dialogs flag is passed twice: in the rows below, "Add to Playlist"
// and "Edit" appear together or not at all.
TrackMenuContext menuContext(bool missing, bool favorite, bool hasRemove, bool canDelete, bool dialogs) {
  Track t;
  t.id = "a";
  t.isMissing = missing;
  t.isFavorite = favorite;
  return {t, hasRemove, canDelete, dialogs, dialogs};
}

// The dialogs once they are connected: they only count the calls.
class CountingDialogs : public TrackEditDialog {
 public:
  int edits = 0;
  // Reports editing as possible, so the edit action has a dialog to go to and edits can count it.
  bool canEdit() const override { return true; }
  qlm::Task<void> edit(Track) override {
    ++edits;
    co_return;
  }
};

}  // namespace

class TrackMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void theContextMenuOffers_data() {
    QTest::addColumn<TrackMenuContext>("context");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("library") << menuContext(false, false, false, true, false)
                             << QStringList({"Add to Queue", "|", "Play next", "Add to favorite",
                                             "Send to another device", "|", "Delete!"});
    // A missing track loses "Send to another device" but can still be queued and deleted; being a
    // favourite only changes the label.
    QTest::newRow("missing favourite")
        << menuContext(true, true, false, true, false)
        << QStringList({"Add to Queue", "|", "Play next", "Remove from favorite", "|", "Delete!"});
    // Without any destructive action the divider before that group goes too, so the menu doesn't
    // end in one.
    QTest::newRow("smart list") << menuContext(false, false, false, false, false)
                                << QStringList({"Add to Queue", "|", "Play next", "Add to favorite",
                                                "Send to another device"});
    // Removing from the playlist and deleting are separate flags; when both are set they share the
    // last group, removal first.
    QTest::newRow("playlist, dialogs connected")
        << menuContext(false, false, true, true, true)
        << QStringList({"Add to Playlist", "Add to Queue", "|", "Play next", "Add to favorite", "Edit",
                        "Send to another device", "|", "Remove from playlist!", "Delete!"});
  }
  void theContextMenuOffers() {
    QFETCH(TrackMenuContext, context);
    QFETCH(QStringList, labels);
    QCOMPARE(labelsOf(trackContextMenu(context)), labels);
    // The cards hold the same actions, split the same way.
    const TrackMenuCards cards = trackMenuCards(context);
    // Joins the cards back into one list with a divider between them, and adds the last divider
    // only if there is a destructive card. For the smart list, an unconditional one would leave a
    // stray "|" at the end and the comparison would fail.
    const QStringList cardLabels =
        labelsOf(cards.quick) + QStringList{"|"} + labelsOf(cards.actions) +
        (cards.destructive.isEmpty() ? QStringList() : QStringList{"|"} + labelsOf(cards.destructive));
    QCOMPARE(cardLabels, labels);
  }

  void queueActionsSayWhenTheTrackIsQueuedAlready() {
    test::LibraryPage p({"Alpha", "Beta"});
    p.page->runTrackAction("t0", int(TrackAction::addToQueue));
    QCOMPARE(p.lastNotice(), QString("Added to queue"));
    p.page->runTrackAction("t0", int(TrackAction::addToQueue));
    QCOMPARE(p.lastNotice(), QString("Track already exists in Queue"));
    // Play next on a queued track neither moves nor doubles it as far as the notice tells; the
    // final size of 2 confirms that t0 is in the queue once.
    p.page->runTrackAction("t0", int(TrackAction::playNext));
    QCOMPARE(p.lastNotice(), QString("Track already exists in Queue"));
    p.page->runTrackAction("t1", int(TrackAction::playNext));
    QCOMPARE(p.lastNotice(), QString("Added to queue"));
    QCOMPARE(p.c.read(queueControllerProvider).state().items.size(), 2);
  }

  void theFavouriteEntryFollowsTheTrack() {
    test::LibraryPage p({"Alpha"});
    // Position 3 follows from "Add to Queue", the divider and "Play next" at 0 to 2. It holds only
    // while this page offers no "Add to Playlist", which would push everything down by one.
    QCOMPARE(labelsOf(p.page->menuEntries("t0")).at(3), QString("Add to favorite"));
    p.page->runTrackAction("t0", int(TrackAction::favorite));
    QCOMPARE(p.lastNotice(), QString("Added to favorite"));  // the state before the toggle
    QVERIFY(p.c.read(trackRepositoryProvider).byId("t0")->isFavorite);
    // The repository has the new flag at once, but the page's own copy of the track may be
    // refreshed later, so the label is waited for before the second toggle.
    QTRY_COMPARE(labelsOf(p.page->menuEntries("t0")).at(3), QString("Remove from favorite"));
    p.page->runTrackAction("t0", int(TrackAction::favorite));
    QCOMPARE(p.lastNotice(), QString("Removed from favorite"));
  }

  void sendingOpensThePhoneLinkWithTheTrack() {
    test::LibraryPage p({"Alpha", "Beta"});
    p.page->runTrackAction("t1", int(TrackAction::sendToDevice));
    QCOMPARE(p.c.read(phoneLinkOpeningProvider).get()->trackIds, QStringList({"t1"}));
    // Sending also switches the app to the section where the phone link lives, in addition to
    // handing over the id.
    QCOMPARE(p.c.read(selectedSectionProvider).get(), AppSection::importSrc);
  }

  void deleteAsksAboutTheOneTrack() {
    test::LibraryPage p({"Alpha", "Beta"});
    p.dialogs->answers = {QVariant(true)};
    p.page->runTrackAction("t0", int(TrackAction::remove));
    QTRY_COMPARE(p.lastNotice(), QString("Track removed"));  // the end of the deletion
    QVERIFY(!p.c.read(trackRepositoryProvider).byId("t0"));
    QCOMPARE(p.dialogs->requests[0].message, QString("This track will be deleted permanently."));

    p.page->setCanDelete(false);  // a list without Delete runs none
    p.page->runTrackAction("t1", int(TrackAction::remove));
    // Still the one question from t0: the action is refused when run directly, not merely left out
    // of the menu.
    QCOMPARE(p.dialogs->requests.size(), 1);
  }

  void editAndRemoveGoWhereTheyBelong() {
    test::LibraryPage p({"Alpha"});
    auto dialogs = std::make_shared<CountingDialogs>();
    // Replaced after the page was built, and still used: the page has to look the dialog up when
    // the action runs, not keep one from its construction.
    p.c.override<TrackEditDialog>(trackEditDialogProvider, dialogs);
    p.page->runTrackAction("t0", int(TrackAction::edit));
    QTRY_COMPARE(dialogs->edits, 1);

    QSignalSpy removals(p.page.get(), &TrackListPageController::removeRequested);
    p.page->runTrackAction("t0", int(TrackAction::removeFromPlaylist));
    QCOMPARE(removals.size(), 0);  // not a playlist
    p.page->setHasRemove(true);
    // The same action that was ignored a moment ago now emits one signal; the page itself asks
    // nobody and deletes nothing, it leaves the removal to whoever listens.
    p.page->runTrackAction("t0", int(TrackAction::removeFromPlaylist));
    QCOMPARE(removals.size(), 1);
    p.page->runTrackAction("t0", 99);  // not an action
    // An id that isn't in the list is ignored like an unknown action number, and the empty queue
    // below shows that neither call added anything.
    p.page->runTrackAction("gone", int(TrackAction::playNext));
    QVERIFY(p.c.read(queueControllerProvider).state().isEmpty());
  }
};

QTEST_MAIN(TrackMenuTest)
#include "track_menu_test.moc"
