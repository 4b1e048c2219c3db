// The groups screen over a real library: the rows and their search, the segment switch, the
// group menu's delete, and the detail list that closes itself once its group is empty.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "features/library/artwork_store.h"
#include "features/library/groups_screen_state.h"
#include "features/library/track_list/track_deletion.h"
#include "shared/notices/notice_service.h"
#include "support/fake_dialog_service.h"
#include "support/library_fixture.h"

using namespace qlm;

namespace {

// One complete screen per test, with its own database and folder. The state is declared last and
// so destroyed first, while the container it was built from still exists.
struct Screen {
  ProviderContainer c;
  test::TempLibrary library;
  QTemporaryDir local;
  std::shared_ptr<FakeDialogService> dialogs = std::make_shared<FakeDialogService>();
  std::unique_ptr<GroupsScreenState> state;

  // The tracks and the overrides come before the state, so that what it reads from the container
  // is already the test's own data.
  Screen() {
    // Albums "Aurora" (2 tracks), "basalt" (1), "Cinder" (1); artists "Mira" (3), "Zed" (1).
    add("a1", "One", "Aurora", "Mira");
    add("a2", "Two", "Aurora", "Mira");
    add("b1", "Three", "basalt", "Zed");
    add("c1", "Four", "Cinder", "Mira");
    c.override(realmProvider, library.db);
    c.override(appStorageProvider, std::make_shared<AppStorage>(local.path()));
    c.override(artworkStoreProvider, std::make_shared<ArtworkStore>(local.filePath("artwork")));
    // The container sees the DialogService interface, while the fixture keeps the fake's own type
    // so that tests can queue answers and read the requests.
    c.override<DialogService>(dialogServiceProvider, dialogs);
    // All three releasers are the same coroutine that finishes at once, so a deletion has nothing
    // to wait for here.
    auto none = [](auto) -> qlm::Task<void> { co_return; };
    c.override(trackReleasersProvider, std::make_shared<TrackReleasers>(TrackReleasers{none, none, none}));
    state = std::make_unique<GroupsScreenState>(c, AppSection::albums);
    // The list arrives through the event loop. Without this wait names() could still be empty when
    // a test starts.
    QTRY_VERIFY(!state->loading());
  }
  void add(const QString& id, const QString& title, const QString& album, const QString& artist) {
    Track t = test::givenTrack(id, title);
    t.album = album;
    t.artist = artist;
    test::addTrack(*library.db, t);
  }
  // Reads the rows through the model's role, as a view would, so the tests see the order and
  // filtering that the screen shows.
  QStringList names() const {
    QStringList out;
    for (int row = 0; row < state->model()->rowCount(); ++row)
      out.append(state->model()->data(state->model()->index(row), GroupListModel::NameRole).toString());
    return out;
  }
  // Gives -1 for a name that is not shown, so look up a row while the current search still lets it
  // through.
  int rowOf(const QString& name) const { return int(names().indexOf(name)); }
};

}  // namespace

class GroupsScreenStateTest : public QObject {
  Q_OBJECT
 private slots:
  void nameMatchesIgnoresCaseAndBlanks_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blank") << "   " << true;
    // The blanks around the query are dropped and case is ignored: " ROR " becomes "ror", which
    // lies inside "aurora".
    QTest::newRow("inside, other case") << " ROR " << true;
    QTest::newRow("elsewhere") << "basalt" << false;
  }
  void nameMatchesIgnoresCaseAndBlanks() {
    QFETCH(QString, query);
    QFETCH(bool, matches);
    QCOMPARE(nameMatches("Aurora", query), matches);
  }

  void rowsFollowTheSearchRowByRow() {
    Screen s;
    // The tester watches the model's signals and indexes through all the searches below and
    // reports an inconsistent insert or removal as a test failure.
    QAbstractItemModelTester tester(s.state->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(s.names(), QStringList({"Aurora", "basalt", "Cinder"}));
    QCOMPARE(s.state->model()->data(s.state->model()->index(0), GroupListModel::TrackCountRole).toInt(), 2);
    // Created after the first load, so it counts only resets caused by searching. Rows must come
    // and go one by one, since a reset would make a view drop its selection and position.
    QSignalSpy resets(s.state->model(), &QAbstractItemModel::modelReset);
    s.state->setQuery("in");
    QCOMPARE(s.names(), QStringList({"Cinder"}));
    s.state->setQuery("nothing");
    QCOMPARE(s.names(), QStringList());  // an empty list, with no message
    // empty() speaks of the library and not of the search, so it stays false while a query hides
    // all three albums.
    QVERIFY(!s.state->empty());
    s.state->setQuery("");
    QCOMPARE(s.names(), QStringList({"Aurora", "basalt", "Cinder"}));
    QCOMPARE(resets.size(), 0);
  }

  void anotherSectionClearsTheSearch() {
    Screen s;
    // "aur" matches neither "Mira" nor "Zed", so a query left over after the switch would show as
    // missing rows.
    s.state->setQuery("aur");
    s.state->setSectionIndex(int(AppSection::artists));
    QCOMPARE(s.state->query(), QString());
    QCOMPARE(s.names(), QStringList({"Mira", "Zed"}));
    // Choosing a segment has to update both the selected section and the remembered album segment.
    s.state->chooseSegment(int(AppSection::genres));
    QCOMPARE(s.c.read(selectedSectionProvider).get(), AppSection::genres);
    QCOMPARE(s.c.read(albumSegmentProvider).get(), AppSection::genres);
  }

  void anOpenGroupShowsItsTracksUntilItIsEmpty() {
    Screen s;
    s.state->openGroup(s.rowOf("basalt"));
    QCOMPARE(s.state->detailKey(), QString("Album:basalt"));
    QCOMPARE(s.state->detailKind(), int(TrackListKind::album));
    QCOMPARE(s.state->detailTracks()->count(), 1);

    // The open group is shared through a provider. A group of the artists section must not show as
    // a detail on the albums screen, so the key is empty until an album is set again.
    s.c.read(openGroupProvider).set(GroupRef{AppSection::artists, "Mira"});  // another section's
    QCOMPARE(s.state->detailKey(), QString());
    s.c.read(openGroupProvider).set(GroupRef{AppSection::albums, "basalt"});

    // "b1" is the only track of "basalt", so deleting it empties the open group. The change
    // arrives through the event loop, hence the retrying check on the provider before the plain
    // ones.
    s.c.read(trackRepositoryProvider).deleteTracks({"b1"});
    QTRY_VERIFY(!s.c.read(openGroupProvider).get().has_value());
    QCOMPARE(s.state->detailKey(), QString());
    QCOMPARE(s.names(), QStringList({"Aurora", "Cinder"}));
  }

  void theGroupMenuDeletesTheWholeGroupOnceConfirmed() {
    Screen s;
    QCOMPARE(s.state->groupMenuEntries().size(), 1);
    // The answer has to be queued before the menu choice, because the deletion asks for
    // confirmation on its way.
    s.dialogs->answers = {QVariant(true)};
    QSignalSpy notices(&s.c.read(noticeServiceProvider), &NoticeService::noticeShown);
    s.state->chooseForGroup(s.rowOf("Aurora"), "delete");
    // chooseForGroup returns before the deletion is over. The notice marks its end, and "2 tracks"
    // are "a1" and "a2", the whole of "Aurora".
    QTRY_COMPARE(notices.size(), 1);  // the end of the deletion
    QCOMPARE(notices[0][0].toString(), QString("2 tracks removed"));
    QTRY_COMPARE(s.names(), QStringList({"basalt", "Cinder"}));  // lists follow within a moment
    QCOMPARE(s.dialogs->requests.size(), 1);
    QCOMPARE(s.dialogs->requests[0].message, QString("Selected tracks will be deleted permanently."));
    QVERIFY(!s.c.read(trackRepositoryProvider).byId("a1") && !s.c.read(trackRepositoryProvider).byId("a2"));
  }
};

QTEST_MAIN(GroupsScreenStateTest)
#include "groups_screen_state_test.moc"
