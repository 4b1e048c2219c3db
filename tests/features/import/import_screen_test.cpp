// The Import screen as a user meets it: the five own tiles and one per offered cloud drive, what
// a tap on each does, a signed-in drive's account line, pill and menu, the import's progress row,
// and which pane takes the tiles' place.

#include <QAbstractItemModelTester>
#include <QtTest>

#include "core/storage/app_storage.h"
#include "core/ui/background_task.h"
#include "features/import/cloud/cloud_accounts_view.h"
#include "features/import/cloud/cloud_browser_opening.h"
#include "features/import/cloud/cloud_providers.h"
#include "features/import/cloud/oauth/memory_token_store.h"
#include "features/import/import_screen_state.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scan_providers.h"
#include "shared/navigation/phone_link_opening.h"
#include "shared/navigation/screen_flags.h"
#include "support/audio_fixtures.h"
#include "support/item_stillness.h"
#include "support/library_fixture.h"
#include "support/qml_harness.h"

using namespace qlm;

namespace {

// Answers every request 200 with an empty JSON object (the drives' revocations).
class AgreeingClient final : public HttpClient {
 public:
  // The path of each request in order, so a test can see that a sign-out also reached the drive.
  QStringList paths;
  qlm::Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) override {
    paths.append(request.url.path());
    co_return std::make_unique<BufferedResponse>(HttpHead{200, 2, {}, request.url}, "{}");
  }
};

// Answers at once with one fixed file or folder, so no dialog opens and the tests know which paths
// the scan must get.
class RecordingPicker final : public FilePicker {
 public:
  qlm::Task<QStringList> pickFiles(QString, QStringList) override { co_return QStringList{"/m/a.mp3"}; }
  qlm::Task<std::optional<QString>> pickFolder() override { co_return QString("/m"); }
};

// One call of the import service's scan function, noted instead of carried out.
struct Scan {
  QStringList paths;
  QString source;
};

// OneDrive alone gets no client id, and a drive without one is not offered. The default rig
// therefore shows four of the five drives.
CloudClient identities(CloudDriveId drive) {
  return drive == CloudDriveId::oneDrive ? CloudClient{} : CloudClient{"id-" + cloudDriveKey(drive), ""};
}

// Builds the screen on a temporary library with fake network, token store and picker. The harness
// is declared after the members its container points to, so it is destroyed before them.
struct ScreenRig {
  test::TempLibrary library;
  QTemporaryDir storage;
  MemoryTokenStore store;
  AgreeingClient http;
  QList<Scan> scans;
  QmlHarness h{{900, 1100}};
  QQuickItem* screen = nullptr;

  // All overrides are in place before load() builds the page, so nothing on the screen starts with
  // a real service. Stored sessions can still be added between the two.
  explicit ScreenRig(CloudDriveFactory::Identities ids = identities) {
    ProviderContainer& c = h.container();
    c.override(realmProvider, library.db);
    c.override(appStorageProvider, std::make_shared<AppStorage>(storage.path()));
    c.override(artworkStoreProvider, QCoro::waitFor(ArtworkStore::open(library.dir.filePath("artwork"))));
    // The rig owns the store, so the shared pointer gets a deleter that does nothing; the default
    // one would delete a member of this struct. The HTTP client below is lent in the same way.
    c.override(tokenStoreProvider, std::shared_ptr<TokenStore>(&store, [](TokenStore*) {}));
    c.override(cloudHttpProvider, std::shared_ptr<HttpClient>(&http, [](HttpClient*) {}));
    c.override(cloudDriveFactoryProvider, std::make_shared<CloudDriveFactory>(CloudHosts{}, ids));
    c.override(importServiceProvider, std::make_shared<ImportService>(
                                          [this](QStringList paths, QString source) -> qlm::Task<> {
                                            scans.append({paths, source});
                                            co_return;
                                          },
                                          std::make_shared<RecordingPicker>()));
  }
  /// False (with the QML errors printed) when the screen does not load.
  bool load() {
    screen = h.load(QmlHarness::mirroredPage("ImportScreen { anchors.fill: parent }"));
    if (!screen) qWarning().noquote() << h.warnings().join('\n');
    // The accounts load on their own time. Waiting for them here means that tiles already know who
    // is signed in when a test begins to look.
    return screen &&
           QTest::qWaitFor([this] { return h.container().read(cloudAccountsProvider).state().loaded; });
  }
  QQuickItem* find(const QString& name) { return QmlHarness::find(h.window()->contentItem(), name); }
  // Clicks at mid-height and at a given part of the width: with 0.3, an item 200 wide and 100 high
  // is hit at (60, 50). A missing item is recorded as a failure but leaves only this helper, so
  // the calling test goes on.
  void click(const QString& name, Qt::MouseButton button = Qt::LeftButton, double fraction = 0.3) {
    QQuickItem* item = find(name);
    QVERIFY2(item, qPrintable("no item " + name));
    QTest::mouseClick(h.window(), button, {},
                      item->mapToScene({item->width() * fraction, item->height() / 2}).toPoint());
  }
  QStringList tileTitles() {
    QStringList titles;
    // The own tiles are numbered without gaps, so the first number not found ends the loop.
    for (int i = 0; QQuickItem* tile = find("importTile" + QString::number(i)); ++i)
      titles << tile->property("title").toString();
    // Drives are listed in the order given here, not by their place on the screen.
    for (const QString drive : {"Dropbox", "Google Drive", "OneDrive", "Box", "Yandex"}) {
      if (find("cloudTile_" + drive)) titles << drive;
    }
    return titles;
  }
  // Needs an item of that name to be on the screen.
  QString subtitleOf(const QString& name) { return find(name)->property("subtitle").toString(); }
  // The visible rows of an open menu, dividers left out.
  QList<QQuickItem*> menuItems() {
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{h.window()->contentItem()};
    while (!pending.isEmpty()) {
      // Takes from the front and appends children at the back, so sibling rows come out in their
      // order and the last one found is the menu's last row.
      QQuickItem* item = pending.takeFirst();
      // A hidden item is dropped together with all its children, so the rows of a closed menu do
      // not count.
      if (!item->isVisible()) continue;
      // QML adds a generated suffix to the class name of its types, so only the beginning can be
      // compared.
      const bool isRow = QByteArray(item->metaObject()->className()).startsWith("MenuRow");
      if (isRow && !item->property("divider").toBool()) found.append(item);
      pending.append(item->childItems());
    }
    return found;
  }
  // Those rows as "label", or "label (off)" when they cannot be chosen.
  QStringList menuRows() {
    QStringList rows;
    for (QQuickItem* item : menuItems()) {
      const MenuEntry entry = item->property("entry").value<MenuEntry>();
      rows << entry.label + (entry.enabled ? "" : " (off)");
    }
    return rows;
  }
};

}  // namespace

class ImportScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void theTilesAreTheOwnSourcesThenTheOfferedDrives() {
    ScreenRig rig;
    QVERIFY(rig.load());
    // OneDrive is missing from the list because identities() gives it no client id.
    QCOMPARE(rig.tileTitles(), QStringList({"iPhone", "Android", "This Computer", "Files", "Drag & Drop",
                                            "Dropbox", "Google Drive", "Box", "Yandex"}));
    QCOMPARE(rig.subtitleOf("cloudTile_Box"), QString("Tap to sign in"));
    QVERIFY(rig.h.warnings().isEmpty());
  }

  void aBuildWithoutClientIdsShowsOnlyTheOwnTiles() {
    ScreenRig rig([](CloudDriveId) { return CloudClient{}; });
    QVERIFY(rig.load());
    QCOMPARE(rig.tileTitles(), QStringList({"iPhone", "Android", "This Computer", "Files", "Drag & Drop"}));
  }

  void eachOwnTileDoesItsJob() {
    ScreenRig rig;
    QVERIFY(rig.load());
    ProviderContainer& c = rig.h.container();
    rig.click("importTile4");  // Drag & Drop: information only
    QVERIFY(!rig.find("importTile4")->property("actionable").toBool());
    rig.click("importTile2");
    rig.click("importTile3");
    // Two scans from three clicks: the Drag & Drop tile clicked first has started none. The order
    // is that of the clicks, folder and then files.
    QTRY_COMPARE(rig.scans.size(), 2);
    QCOMPARE(rig.scans[0].source, QString("folder"));
    QCOMPARE(rig.scans[0].paths, QStringList({"/m"}));
    QCOMPARE(rig.scans[1].source, QString("files"));

    rig.click("importTile1");
    QVERIFY(c.read(phoneLinkOpenProvider).get());
    QCOMPARE(c.read(phoneLinkOpeningProvider).get()->peer, std::optional(SharePeer::android));
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::importSrc);
    // The pane is swapped by the QML scene, so its disappearance is waited for rather than checked
    // at once.
    QTRY_VERIFY(!rig.find("importSources"));  // the phone-link pane takes the tiles' place
  }

  void aSignedInDriveShowsItsAccountPillAndMenu() {
    ScreenRig rig;
    // Set before load(), since the accounts are read from the store while the screen loads.
    rig.store.entries = {{"cloud_box", R"({"tokens":{"access_token":"AT","refresh_token":"RT"},"email":""})"},
                         {"cloud_dropbox", R"({"tokens":{"access_token":"DT"},"email":"me@example.org"})"}};
    QVERIFY(rig.load());
    QTRY_COMPARE(rig.subtitleOf("cloudTile_Box"), QString("Connected"));
    QCOMPARE(rig.subtitleOf("cloudTile_Dropbox"), QString("me@example.org"));
    QVERIFY(rig.find("cloudTile_Box")->property("connected").toBool());

    rig.click("cloudTile_Yandex", Qt::RightButton);  // signed out: no menu
    QCOMPARE(rig.menuRows(), QStringList());

    // A menu that opened late for Yandex would stand beside Box's or take the click instead.
    rig.click("cloudTile_Box", Qt::RightButton);
    QTRY_COMPARE(rig.menuRows(), QStringList({"Connected (off)", "Sign Out"}));
    QTest::keyClick(rig.h.window(), Qt::Key_Escape);  // closed without a choice
    QTRY_COMPARE(rig.menuRows(), QStringList());
    // Closing the menu with Escape must not count as a choice, so the session is still there.
    QVERIFY(rig.h.container().read(cloudAccountsProvider).state().isSignedIn(CloudDriveId::box));

    rig.click("cloudTile_Box", Qt::RightButton);
    QTRY_COMPARE(rig.menuRows().size(), 2);
    // "Sign Out" is the last of the two rows, and the only one that can be chosen.
    QTest::mouseClick(rig.h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(rig.menuItems().last()));
    QTRY_COMPARE(rig.subtitleOf("cloudTile_Box"), QString("Tap to sign in"));
    // Signing out removes the stored session too; otherwise the drive would be signed in again on
    // the next start.
    QVERIFY(!rig.store.entries.contains("cloud_box"));
    QTRY_COMPARE(rig.menuRows(), QStringList());

    // The pill signs out at once, without asking; clicked once the menu has gone and the pill
    // stands where the user sees it.
    QQuickItem* pill = QmlHarness::find(rig.find("cloudTile_Dropbox"), "signOutPill");
    QVERIFY(pill && pill->isVisible());
    QVERIFY(test::waitUntilStill(pill));
    // A mouse grab left over from the menu would swallow the click before it reached the pill.
    QVERIFY(!rig.h.window()->mouseGrabberItem());
    QTest::mouseClick(rig.h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(pill));
    QTRY_COMPARE(rig.subtitleOf("cloudTile_Dropbox"), QString("Tap to sign in"));
    // Signing out of Dropbox also asks the drive to revoke the token, not just to forget it here.
    QVERIFY(rig.http.paths.contains("/2/auth/token/revoke"));
  }

  // Another account changing (a sign-in finishing, a session that expired) as the user clicks a
  // drive's pill leaves the tiles where the user saw them: the click reaches the pill.
  void aClickAsAnotherAccountChangesReachesItsTile() {
    ScreenRig rig;
    rig.store.entries = {{"cloud_box", R"({"tokens":{"access_token":"AT"},"email":""})"},
                         {"cloud_dropbox", R"({"tokens":{"access_token":"DT"},"email":"me@example.org"})"}};
    QVERIFY(rig.load());
    // Watches the accounts model through all changes below and fails the test if its signals and
    // rows do not agree.
    QAbstractItemModelTester tester(&rig.h.container().read(cloudAccountsViewProvider),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QQuickItem* pill = QmlHarness::find(rig.find("cloudTile_Dropbox"), "signOutPill");
    QTRY_VERIFY(pill->isVisible());
    QVERIFY(test::waitUntilStill(pill));
    // The point is taken before the other account changes, as a user aims at what is on the screen
    // at that moment.
    const QPoint seen = QmlHarness::centerOf(pill);

    CloudAccountsController& accounts = rig.h.container().read(cloudAccountsProvider);
    // Started but not awaited. The next check needs the state to change within this call, so that
    // the click comes before the screen has drawn a new frame.
    runInBackground(accounts.signOut(CloudDriveId::box), lcCloud, QStringLiteral("sign out of Box"));
    QVERIFY(!accounts.state().isSignedIn(CloudDriveId::box));  // changed before the next frame
    QTest::mouseClick(rig.h.window(), Qt::LeftButton, {}, seen);
    QTRY_COMPARE(rig.subtitleOf("cloudTile_Dropbox"), QString("Tap to sign in"));
    // Both drives end up signed out: Box by the call, Dropbox by the click that still met its
    // pill.
    QCOMPARE(rig.subtitleOf("cloudTile_Box"), QString("Tap to sign in"));
    QVERIFY(rig.h.warnings().isEmpty());
  }

  void theProgressRowShowsWhileAScanRuns() {
    ScreenRig rig;
    QVERIFY(rig.load());
    QTemporaryDir music;
    QVERIFY(test::makeAudioFile(music.filePath("one.mp3"), 1, {}));
    ScanService& scan = rig.h.container().read(scanServiceProvider);
    QList<bool> rowWhileScanning;
    // The row is looked up at the very moment the state changes, because the scan of a single
    // short file may be over before the test could look from outside.
    connect(&scan, &ScanService::stateChanged, this, [&] {
      if (scan.state().scanning) rowWhileScanning.append(rig.find("importProgress") != nullptr);
    });
    QVERIFY(!rig.find("importProgress"));
    QCoro::waitFor(scan.scanWhenFree({music.path()}, "folder"));
    // Without this check the next one would also hold if no scanning state had been seen at all.
    QVERIFY(!rowWhileScanning.isEmpty());
    QVERIFY(!rowWhileScanning.contains(false));
    QTRY_VERIFY(!rig.find("importProgress"));
  }

  void theChosenPaneFollowsTheFlags_data() {
    QTest::addColumn<bool>("share");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<int>("pane");
    // The screen follows the same precedence as the import body: share, then link, then browser,
    // and the own tiles when no flag is set.
    QTest::newRow("all three") << true << true << true << int(ImportPane::phoneShare);
    QTest::newRow("link and browser") << false << true << true << int(ImportPane::phoneLink);
    QTest::newRow("browser") << false << false << true << int(ImportPane::cloudBrowser);
    QTest::newRow("none") << false << false << false << int(ImportPane::sources);
  }
  void theChosenPaneFollowsTheFlags() {
    QFETCH(bool, share);
    QFETCH(bool, link);
    QFETCH(bool, browser);
    QFETCH(int, pane);
    QCOMPARE(int(importPane(share, link, browser)), pane);
  }

  void theBrowserPaneStartsAfreshForAnotherDrive() {
    ScreenRig rig;
    rig.store.entries = {{"cloud_box", R"({"tokens":{"access_token":"AT"},"email":""})"},
                         {"cloud_dropbox", R"({"tokens":{"access_token":"DT"},"email":""})"}};
    QVERIFY(rig.load());
    ProviderContainer& c = rig.h.container();
    openCloudBrowser(c, CloudDriveId::box);
    QTRY_VERIFY(rig.find("cloudBrowser"));
    QQuickItem* first = rig.find("cloudBrowser");
    QVERIFY(!rig.find("importSources"));
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::importSrc);
    // Turns null when the item is deleted. Both browser panes carry the same name, so looking the
    // name up again would not tell the old one from a new one.
    QPointer<QQuickItem> gone(first);
    openCloudBrowser(c, CloudDriveId::dropbox);
    QTRY_VERIFY(gone.isNull());
    QTRY_VERIFY(rig.find("cloudBrowser"));
    // With the last flag cleared the tiles come back by themselves.
    closeCloudBrowser(c);
    QTRY_VERIFY(rig.find("importSources"));
  }
};

// This test opens a real QML window, so it needs the full GUI application and not the guiless one.
QTEST_MAIN(ImportScreenTest)
#include "import_screen_test.moc"
