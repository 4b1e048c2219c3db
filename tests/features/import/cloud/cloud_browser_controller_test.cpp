// The cloud browser against a fake Box drive on loopback: listing page by page, folders, crumbs
// and going back, search, failures and retries, a signed-out account, and the download pill and
// taps on rows as the queue and the library change.

#include <QAbstractItemModelTester>
#include <QtTest>

#include "browser_rig.h"
#include "core/db/track_repository.h"
#include "shared/navigation/screen_flags.h"

using namespace qlm;
using test::boxItem;
using test::rowsOf;
using test::WebAnswer;
using test::WebRequest;
using Body = CloudBrowserController::Body;

namespace {

// The path of every listing of the root, whatever the page, since the marker is in the query and
// held() shows paths only.
const QString kRoot = "/box-api/2.0/folders/0/items";

// Ids have no extension and sizes differ by one byte: song 1 has id "Song 1", name "Song 1.mp3"
// and 1001 bytes.
QJsonArray songs(int count, const QString& prefix = "Song ") {
  QJsonArray entries;
  for (int i = 1; i <= count; ++i)
    entries.append(
        boxItem(prefix + QString::number(i), prefix + QString::number(i) + ".mp3", false, 1000 + i));
  return entries;
}

// The root of the drive: two folders and three songs, one of them also in the library.
const QJsonArray kRootEntries{boxItem("5", "Rock", true), boxItem("10", "b.mp3", false, 2048),
                              boxItem("6", "Jazz", true), boxItem("11", "a.flac", false, 1024),
                              boxItem("12", "Owned.mp3", false, 9)};

// Tells downloads from listings, so a test can hold files while folders still load.
bool isFileRequest(const CloudHttpRequest& r) { return r.url.path().endsWith("/content"); }
QString fileOf(const QString& id) { return "/box-api/2.0/files/" + id + "/content"; }

}  // namespace

// Checks that poll wait for something that arrives through the event loop, such as an answer or a
// model update. A plain check right after a call states that the effect must be there at once.
class CloudBrowserControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void aLongFolderShowsItsFirstRowsBeforeTheLastPage() {
    test::BrowserRig rig;
    rig.serveFolder("0", songs(2500), 1000);
    // Pages of 1000 start at 0, 1000 and 2000, so this holds just the third and leaves 2000 rows
    // to show.
    rig.http.holds = [](const CloudHttpRequest& r) { return r.url.query().contains("marker=2000"); };
    auto browser = rig.open();
    // Watches the model for the whole test and reports any inconsistent row signal as a test
    // failure.
    QAbstractItemModelTester tester(browser->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(browser->body(), Body::Loading);
    QVERIFY(!browser->canRefresh());

    QTRY_COMPARE(rig.http.held(), QStringList({kRoot}));
    QTRY_COMPARE(browser->rows()->rowCount(), 2000);
    QCOMPARE(browser->body(), Body::Rows);
    QVERIFY(!browser->canRefresh());  // still listing
    QCOMPARE(rowsOf(*browser).first(), QString("Song 1.mp3|download|1001 B"));

    // The last page's rows come in among those shown; the view keeps the rows it made.
    QSignalSpy resets(browser->rows(), &QAbstractItemModel::modelReset);
    rig.http.release(kRoot);
    QTRY_COMPARE(browser->rows()->rowCount(), 2500);
    QTRY_VERIFY(browser->canRefresh());
    // New rows must be inserted, not loaded by a reset, which would make the view drop its rows.
    QCOMPARE(resets.count(), 0);
    QStringList names;
    for (const QString& row : rowsOf(*browser)) names << row.section('|', 0, 0);
    QStringList natural;
    // Numbers sort by value: Song 2 comes before Song 10, where a plain text order would put it
    // after.
    for (int i = 1; i <= 2500; ++i) natural << QString("Song %1.mp3").arg(i);
    QCOMPARE(names, natural);
    // Song 2500 has 1000 + 2500 = 3500 bytes, and 3500 / 1024 is shown as 3.4 KB.
    QCOMPARE(rowsOf(*browser).last(), QString("Song 2500.mp3|download|3.4 KB"));

    // Another order is a new arrangement.
    browser->sort()->setAscending(false);
    QTRY_COMPARE(resets.count(), 1);
    QCOMPARE(rowsOf(*browser).first(), QString("Song 2500.mp3|download|3.4 KB"));
  }

  void foldersOpenAndBackShowsTheParentAtOnce() {
    test::BrowserRig rig;
    rig.serveFolder("0", kRootEntries);
    rig.serveFolder("5", songs(2, "Riff "));
    auto browser = rig.open();
    QTRY_COMPARE(browser->body(), Body::Rows);
    // Folders come first, and names sort without regard to case, so Owned.mp3 follows b.mp3; the
    // drive lists them in another order. No track was added to the library here, so Owned.mp3 can
    // be downloaded.
    QCOMPARE(rowsOf(*browser),
             QStringList({"Jazz|chevron|Folder", "Rock|chevron|Folder", "a.flac|download|1.0 KB",
                          "b.mp3|download|2.0 KB", "Owned.mp3|download|9 B"}));
    QCOMPARE(browser->crumbs(), QStringList({"Box"}));

    browser->setQuery("ro");
    QTRY_COMPARE(rowsOf(*browser), QStringList({"Rock|chevron|Folder"}));
    browser->activate(0);
    QCOMPARE(browser->query(), QString());  // opening a folder clears the search
    QCOMPARE(browser->crumbs(), QStringList({"Box", "Rock"}));
    QTRY_COMPARE(rowsOf(*browser), QStringList({"Riff 1.mp3|download|1001 B", "Riff 2.mp3|download|1002 B"}));

    // Counted before going back, so that the check below proves that the root was not listed
    // again.
    const int listingsBefore = rig.accounts.web.requestsTo(kRoot).size();
    browser->back();
    QCOMPARE(browser->body(), Body::Rows);  // no spinner: the root's listing is kept
    QCOMPARE(rowsOf(*browser).size(), 5);
    QCOMPARE(rig.accounts.web.requestsTo(kRoot).size(), listingsBefore);
    QVERIFY(rig.c.read(cloudBrowserOpenProvider).get());

    browser->goTo(0);  // the crumb of the folder on screen: nothing
    QCOMPARE(browser->crumbs(), QStringList({"Box"}));
    browser->back();  // at the root the browser closes
    QVERIFY(!rig.c.read(cloudBrowserOpenProvider).get());
  }

  void emptyFoldersAndSearchesWithoutHitsSaySo() {
    test::BrowserRig rig;
    rig.serveFolder("0", QJsonArray{boxItem("5", "Rock", true), boxItem("9", "cover.jpg", false, 5)});
    // The drive does return an entry here, so the folder counts as empty by what the browser can
    // show, not by what the drive sent.
    rig.serveFolder("5", QJsonArray{boxItem("7", "notes.txt", false, 5)});  // nothing the browser lists
    auto browser = rig.open();
    QTRY_COMPARE(browser->body(), Body::Rows);
    browser->setQuery("zzz");
    // A search that hides every row has its own page, distinct from that of a folder with nothing
    // to show.
    QTRY_COMPARE(browser->body(), Body::NoResults);
    browser->setQuery("");
    QTRY_COMPARE(browser->body(), Body::Rows);
    browser->activate(0);
    QTRY_COMPARE(browser->body(), Body::Empty);
  }

  void failuresShowTheirPageAndTryAgainListsAnew() {
    test::BrowserRig rig;
    int answers = 0;
    rig.accounts.web.route("GET", kRoot, [&answers](const WebRequest&) {
      // Only the first request fails. If the client repeated a failed listing by itself, the
      // second answer would hide the failure and the Failed page would never appear.
      return ++answers == 1 ? WebAnswer::text("down", 500)
                            : test::boxPage(QJsonArray{boxItem("1", "a.mp3", false, 1)});
    });
    test::LogCapture log;
    auto browser = rig.open();
    QTRY_COMPARE(browser->body(), Body::Failed);
    // The server did answer, if only with an error, so this is not taken for a missing connection.
    QVERIFY(!browser->offline());
    QCOMPARE(browser->failureTitle(), QString("Couldn't load this folder"));
    QVERIFY(browser->canRefresh());
    QVERIFY(log.all().contains(
        "cloud: listing a Box folder failed: CloudApiError(/box-api/2.0/folders/0/items: HTTP 500)"));

    // Holding the new listing keeps the spinner up long enough to be seen; otherwise the answer
    // could come before the check.
    rig.http.holds = [](const CloudHttpRequest&) { return true; };
    browser->retry();
    QTRY_COMPARE(browser->body(), Body::Loading);  // the spinner again
    rig.http.holds = [](const CloudHttpRequest&) { return false; };
    rig.http.release(kRoot);
    QTRY_COMPARE(rowsOf(*browser), QStringList({"a.mp3|download|1 B"}));
  }

  void noConnectionIsOffline() {
    test::BrowserRig rig;
    rig.http.holds = [](const CloudHttpRequest&) { return true; };
    auto browser = rig.open();
    // The request must be held before it can be cut off, as cutOff ends the run when it finds
    // none.
    QTRY_COMPARE(rig.http.held(), QStringList({kRoot}));
    rig.http.cutOff(kRoot);
    QTRY_COMPARE(browser->body(), Body::Failed);
    QVERIFY(browser->offline());
    QCOMPARE(browser->failureTitle(), QString("No internet"));
  }

  void aRefreshThatFailsKeepsTheRowsAndSaysWhy() {
    test::BrowserRig rig;
    rig.serveFolder("0", QJsonArray{boxItem("1", "a.mp3", false, 1)});
    auto browser = rig.open();
    QTRY_COMPARE(browser->body(), Body::Rows);

    // Set only after the first listing is done, so the refresh alone is held.
    rig.http.holds = [](const CloudHttpRequest&) { return true; };
    browser->refresh();
    QTRY_COMPARE(rig.http.held(), QStringList({kRoot}));
    QVERIFY(!browser->canRefresh());
    QCOMPARE(browser->body(), Body::Rows);  // a refresh keeps the rows while it lists
    rig.http.cutOff(kRoot);
    // With rows on screen the reason goes into a notice, and the Failed page does not take their
    // place.
    QTRY_COMPARE(rig.notices, QStringList({"No internet"}));
    QCOMPARE(browser->body(), Body::Rows);
    QTRY_VERIFY(browser->canRefresh());
    QCOMPARE(rowsOf(*browser), QStringList({"a.mp3|download|1 B"}));
  }

  void aSignedOutAccountClosesTheBrowserWithANotice() {
    test::BrowserRig rig;
    // The listing is refused and so is the token renewal that follows, which together sign the
    // account out.
    rig.accounts.web.route("GET", kRoot, [](const WebRequest&) { return WebAnswer::text("", 401); });
    rig.accounts.web.route("POST", "/box-api/oauth2/token", [](const WebRequest&) {
      return WebAnswer::json({{"error", "invalid_grant"}}, 400);
    });
    auto browser = rig.open();
    QTRY_VERIFY(!rig.c.read(cloudBrowserOpenProvider).get());
    QCOMPARE(rig.notices, QStringList({"Signed out of Box. Sign in again to continue."}));
  }

  void signingOutElsewhereClosesTheBrowser() {
    test::BrowserRig rig;
    rig.serveFolder("0", kRootEntries);
    auto browser = rig.open();
    QTRY_COMPARE(browser->body(), Body::Rows);
    // This is the container's own account controller, the one the browser uses too. The flag is
    // checked without polling, so the browser must have closed by the time the sign-out ends.
    test::runTask(rig.cloudAccounts().signOut(CloudDriveId::box));
    QVERIFY(!rig.c.read(cloudBrowserOpenProvider).get());
  }

  void downloadAllQueuesTheShownFilesNotYetThereAndRowsFollowTheQueue() {
    test::BrowserRig rig;
    Track owned = test::givenTrack("t");
    // The drive's file is Owned.mp3 and the library's owned.mp3, so the match has to ignore case.
    owned.filePath = "/songs/owned.mp3";
    test::addTrack(*rig.library.db, owned);
    rig.serveFolder("0", kRootEntries);
    rig.http.holds = isFileRequest;
    auto browser = rig.open();
    QTRY_COMPARE(rowsOf(*browser).value(4), QString("Owned.mp3|check|In library"));

    browser->setQuery(".");  // the three files, not the folders
    QTRY_COMPARE(browser->rows()->rowCount(), 3);
    QVERIFY(browser->pillEnabled() && !browser->pillCancels());
    browser->tapPill();
    // Keys are the drive and the file id. Owned.mp3 is left out as it is in the library, and
    // a.flac (11) comes before b.mp3 (10) although the drive lists them the other way round.
    QCOMPARE(rig.downloads().state().keys(), QStringList({"box|11", "box|10"}));  // in the order shown
    QTRY_VERIFY(browser->pillCancels());
    QCOMPARE(rowsOf(*browser), QStringList({"a.flac|spinner|Downloading", "b.mp3|spinner|Downloading",
                                            "Owned.mp3|check|In library"}));

    // Row 0 is being downloaded and row 2 is in the library, so each tap gives only a notice and
    // the queue keeps its two entries.
    browser->activate(0);
    browser->activate(2);
    QCOMPARE(rig.notices, QStringList({"Track download in progress.", "Track already exists"}));
    QCOMPARE(rig.downloads().state().keys().size(), 2);

    // b.mp3 fails three times and offers a retry; a tap queues it again.
    QTRY_COMPARE(rig.http.held(), QStringList({fileOf("11"), fileOf("10")}));
    // The first failure is followed by a wait of 2 s and the second by 4 s; the third is final, so
    // the clock need not move. Each turn answers the request sent by the turn before, because
    // decided requests are skipped.
    for (qint64 wait : {2000, 4000, 0}) {
      rig.http.answer(fileOf("10"), 500);
      rig.clock->advance(wait);
    }
    QTRY_COMPARE(rowsOf(*browser).value(1), QString("b.mp3|retry|Tap to retry"));
    QVERIFY(browser->pillCancels());  // a.flac still downloads
    browser->activate(1);
    QCOMPARE(rig.notices.last(), QString("connection failed, please try again"));
    QTRY_COMPARE(rowsOf(*browser).value(1), QString("b.mp3|spinner|Downloading"));

    // The whole body arrives, so the file enters the library, and its row changes without a new
    // listing.
    rig.http.answer(fileOf("11"), 200, "flac bytes");
    QTRY_COMPARE(rowsOf(*browser).value(0), QString("a.flac|check|In library"));
    browser->activate(0);
    QCOMPARE(rig.notices.last(), QString("Track already exists"));
  }

  void cancelStopsOnlyTheShownFilesDownloads() {
    test::BrowserRig rig;
    rig.serveFolder("0", kRootEntries);
    rig.serveFolder("5", songs(2, "Riff "));
    rig.http.holds = isFileRequest;
    auto browser = rig.open();
    QTRY_COMPARE(browser->body(), Body::Rows);
    browser->activate(1);  // Rock
    QTRY_COMPARE(browser->rows()->rowCount(), 2);
    // Queues both Riff files, which then go on downloading while the root is on screen.
    browser->tapPill();
    browser->back();
    browser->setQuery("b.");
    // The pill acts on the rows shown, so the search narrows it to this one file.
    QTRY_COMPARE(rowsOf(*browser), QStringList({"b.mp3|download|2.0 KB"}));
    browser->activate(0);
    QTRY_VERIFY(browser->pillCancels());

    browser->tapPill();
    // Only b.mp3 has left the queue; the files of the other folder are untouched.
    QCOMPARE(rig.downloads().state().keys(), QStringList({"box|Riff 1", "box|Riff 2"}));
    QTRY_COMPARE(rowsOf(*browser), QStringList({"b.mp3|download|2.0 KB"}));
    // The pill offers to download again, even though the two Riff downloads still run out of
    // sight.
    QVERIFY(!browser->pillCancels() && browser->pillEnabled());
  }
};

QTEST_GUILESS_MAIN(CloudBrowserControllerTest)
#include "cloud_browser_controller_test.moc"
