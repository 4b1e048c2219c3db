/*
 * Checks each drive's client against a fake of its web service: how folders are listed page by
 * page, where downloads are found, how the account's email is read and how access is revoked. A
 * rig joins one drive, an authorized client and a loopback server. A test sets the server's
 * routes, runs one operation and compares both the result and the requests the server received.
 * Every rig has a server and tokens of its own, so cases don't affect each other.
 */
#include <QJsonArray>
#include <QtTest>

#include "cloud_test_rig.h"
#include "fake_web_server.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/drives/cloud_drive.h"
#include "features/import/cloud/oauth/authorized_client.h"
#include "support/run_task.h"

using namespace qlm;
using test::WebAnswer;
using test::WebRequest;

namespace {

/// One drive client talking to a fake of its web services through the program's client stack.
struct DriveRig {
  // The HTTP stack and the server come first because the drive is built from the server's address
  // and the authorized client uses the stack's client and clock. Members are destroyed in reverse
  // order, so these outlast their users.
  test::LoopbackHttp net;
  test::FakeWebServer web;
  std::unique_ptr<CloudDrive> drive;
  std::unique_ptr<AuthorizedClient> api;

  // The default tokens have no expiry and so don't turn stale, which keeps renewals out of the
  // recorded requests. A test of revocation passes its own secret or tokens.
  explicit DriveRig(CloudDriveId id, CloudClient client = {"cid", ""},
                    CloudTokens tokens = {"AT", QString("RT"), std::nullopt}) {
    drive = CloudDrive::of(id, client, CloudHosts::at(web.baseUrl()));
    // Yandex expects its token under another scheme name than the other drives.
    const QString type = id == CloudDriveId::yandex ? "OAuth" : "Bearer";
    // The token origins are the addresses the client may send the token to. The two callbacks do
    // nothing, since no session is stored here.
    api = std::make_unique<AuthorizedClient>(
        net.http, net.clock,
        AuthorizedClient::Account{drive->authSettings(), type, drive->tokenOrigins(), tokens},
        [](CloudTokens) -> qlm::Task<> { co_return; }, [] {});
  }

  /// Lists the folder; `shownEarly` gets the count of entries reported after each page that
  /// had another after it.
  QList<CloudEntry> list(const QString& folder) {
    // Cleared on each call, so a test can list twice with one rig and read the counts of the last
    // listing.
    shownEarly.clear();
    CloudDrive::ListingProgress onPage = [this](const QList<CloudEntry>& soFar) {
      shownEarly.append(soFar.size());
    };
    return test::runTask(drive->list(*api, folder, std::move(onPage)));
  }
  QList<int> shownEarly;
  QUrl at(const QString& path) const { return QUrl(web.baseUrl().toString() + path); }
};

// Builds nested answers in place; if a key is given twice, the later value wins.
QJsonObject item(std::initializer_list<QPair<QString, QJsonValue>> fields) {
  QJsonObject o;
  for (const auto& [k, v] : fields) o.insert(k, v);
  return o;
}

}  // namespace

class DriveClientsTest : public QObject {
  Q_OBJECT

 private slots:
  void dropboxListsEveryPageThroughItsCursor() {
    DriveRig rig(CloudDriveId::dropbox);
    // Only the first two of six items are kept: the deleted entry, the picture, the file without a
    // name and the text that is no object are skipped. Loud.MP3 shows that the ending is matched
    // whatever its case, and that the id comes from path_lower where path_display is missing.
    rig.web.route("POST", "/dropbox-api/2/files/list_folder", [](const WebRequest&) {
      return WebAnswer::json(
          {{"entries",
            QJsonArray{item({{".tag", "folder"}, {"name", "Albums"}, {"path_display", "/Music/Albums"}}),
                       item({{".tag", "file"},
                             {"name", "Loud.MP3"},
                             {"path_lower", "/music/loud.mp3"},
                             {"size", 4096}}),
                       item({{".tag", "deleted"}, {"name", "Gone.mp3"}, {"path_display", "/Music/Gone.mp3"}}),
                       item({{".tag", "file"}, {"name", "cover.jpg"}, {"path_display", "/Music/cover.jpg"}}),
                       item({{".tag", "file"}, {"name", ""}, {"path_display", "/Music/.mp3"}}),
                       "not an object"}},
           {"has_more", true},
           {"cursor", "C1"}});
    });
    // The size 7.9 is cut to 7. The page ends the listing through has_more, so it needs no cursor.
    rig.web.route("POST", "/dropbox-api/2/files/list_folder/continue", [](const WebRequest&) {
      return WebAnswer::json(
          {{"entries",
            QJsonArray{item(
                {{".tag", "file"}, {"name", "b.flac"}, {"path_display", "/Music/b.flac"}, {"size", 7.9}})}},
           {"has_more", false}});
    });

    const QList<CloudEntry> listed = rig.list("/Music");

    QCOMPARE(listed, QList<CloudEntry>({{"/Music/Albums", "Albums", true, 0},
                                        {"/music/loud.mp3", "Loud.MP3", false, 4096},
                                        {"/Music/b.flac", "b.flac", false, 7}}));
    QCOMPARE(rig.shownEarly, QList<int>({2}));  // the first page, before the last arrives
    const WebRequest first = rig.web.requestsTo("/dropbox-api/2/files/list_folder").value(0);
    // The folder and the limit go out with the first request only; the continuation below carries
    // nothing but the cursor.
    QCOMPARE(first.json(), QJsonObject({{"path", "/Music"}, {"limit", 2000}}));
    QCOMPARE(first.header("authorization"), QByteArray("Bearer AT"));
    QCOMPARE(first.header("content-type"), QByteArray("application/json"));
    QCOMPARE(rig.web.requestsTo("/dropbox-api/2/files/list_folder/continue").value(0).json(),
             QJsonObject({{"cursor", "C1"}}));
  }

  void googleShortcutsStandForTheirTargets() {
    DriveRig rig(CloudDriveId::googleDrive);
    // One route serves both pages and tells them apart by the page token, which the first request
    // must not send.
    rig.web.route("GET", "/google-api/drive/v3/files", [](const WebRequest& r) {
      if (!r.query.hasQueryItem("pageToken")) {
        // A shortcut takes the id and the type of its target but keeps its own name: s1 becomes
        // the folder F9 and s2 the song A7. Without details, as in s3, there is nothing to open
        // and the item is dropped. The size arrives as text and is read as a number.
        return WebAnswer::json(
            {{"files",
              QJsonArray{
                  item({{"id", "s1"},
                        {"name", "Live"},
                        {"mimeType", "application/vnd.google-apps.shortcut"},
                        {"shortcutDetails",
                         item({{"targetId", "F9"},
                               {"targetMimeType", "application/vnd.google-apps.folder"}})}}),
                  item({{"id", "s2"},
                        {"name", "Hit.ogg"},
                        {"mimeType", "application/vnd.google-apps.shortcut"},
                        {"shortcutDetails", item({{"targetId", "A7"}, {"targetMimeType", "audio/ogg"}})}}),
                  item({{"id", "s3"},
                        {"name", "Broken link"},
                        {"mimeType", "application/vnd.google-apps.shortcut"}}),
                  item({{"id", "a1"}, {"name", "one.opus"}, {"mimeType", "audio/opus"}, {"size", "12345"}})}},
             {"nextPageToken", "P2"}});
      }
      // A size that can't be read becomes 0 and the song stays. It has no type either, so its name
      // alone marks it as audio.
      return WebAnswer::json(
          {{"files", QJsonArray{item({{"id", "a2"}, {"name", "two.wav"}, {"size", "n/a"}})}}});
    });

    // The apostrophe in the folder's id tests the quoting of the search text.
    const QList<CloudEntry> listed = rig.list("it's");

    QCOMPARE(listed, QList<CloudEntry>({{"F9", "Live", true, 0},
                                        {"A7", "Hit.ogg", false, 0},
                                        {"a1", "one.opus", false, 12345},
                                        {"a2", "two.wav", false, 0}}));
    QCOMPARE(rig.shownEarly, QList<int>({3}));
    const auto pages = rig.web.requestsTo("/google-api/drive/v3/files");
    QCOMPARE(pages.size(), 2);
    // Unescaped, the apostrophe would end the quoted id early and break the search. A plus sign
    // may stand for a space in a query and is not decoded by Qt, hence the replacement.
    QCOMPARE(pages[0].query.queryItemValue("q", QUrl::FullyDecoded).replace('+', ' '),
             QString("'it\\'s' in parents and trashed=false"));
    QCOMPARE(pages[0].query.queryItemValue("pageSize"), QString("1000"));
    QCOMPARE(pages[1].query.queryItemValue("pageToken"), QString("P2"));
  }

  void oneDriveFollowsItsNextLinkButSendsTheTokenNowhereElse() {
    DriveRig rig(CloudDriveId::oneDrive);
    test::FakeWebServer elsewhere;
    // The route below holds this by reference, so changing it later changes the link that the
    // first page gives out.
    QString next = rig.at("/microsoft-graph/v1.0/page2?$skiptoken=x").toString();
    // The notebook is a package, neither folder nor file, and is skipped. That is why the first
    // page reports 2 entries and not 3.
    rig.web.route("GET", "/microsoft-graph/v1.0/me/drive/items/root/children", [&](const WebRequest&) {
      return WebAnswer::json(
          {{"value", QJsonArray{item({{"id", "1"}, {"name", "Rock"}, {"folder", item({})}}),
                                item({{"id", "2"}, {"name", "Notebook"}, {"package", item({})}}),
                                item({{"id", "3"}, {"name", "a.m4a"}, {"file", item({})}, {"size", 10}})}},
           {"@odata.nextLink", next}});
    });
    // This file comes without a size and is listed with 0.
    rig.web.route("GET", "/microsoft-graph/v1.0/page2", [](const WebRequest&) {
      return WebAnswer::json(
          {{"value", QJsonArray{item({{"id", "4"}, {"name", "b.aac"}, {"file", item({})}})}}});
    });

    QCOMPARE(
        rig.list("root"),
        QList<CloudEntry>({{"1", "Rock", true, 0}, {"3", "a.m4a", false, 10}, {"4", "b.aac", false, 0}}));
    QCOMPARE(rig.shownEarly, QList<int>({2}));
    // The next link points to the same server, so the token goes along with it.
    QCOMPARE(rig.web.requestsTo("/microsoft-graph/v1.0/page2").value(0).header("authorization"),
             QByteArray("Bearer AT"));

    // Now the link leads to another server. The listing must fail before anything is sent, which
    // the empty request list there proves; a request that was merely answered with an error would
    // already have given the token away.
    next = elsewhere.baseUrl().toString() + "/collect";
    QVERIFY_THROWS_EXCEPTION(CloudUrlRefused, rig.list("root"));
    QVERIFY(elsewhere.requests.isEmpty());
  }

  void boxPagesByMarkerAndSkipsWebLinks() {
    DriveRig rig(CloudDriveId::box);
    rig.web.route("GET", "/box-api/2.0/folders/0/items", [](const WebRequest& r) {
      // A missing and an empty marker both mean the first page.
      if (r.query.queryItemValue("marker").isEmpty()) {
        // The web link is named like a song, so this shows that the type is judged before the
        // name.
        return WebAnswer::json(
            {{"entries", QJsonArray{item({{"type", "web_link"}, {"id", "9"}, {"name", "site.mp3"}}),
                                    item({{"type", "folder"}, {"id", "5"}, {"name", "Jazz"}})}},
             {"next_marker", "M2"}});
      }
      // An empty marker ends the listing, just as a missing one would.
      return WebAnswer::json(
          {{"entries", QJsonArray{item({{"type", "file"}, {"id", "6"}, {"name", "x.aiff"}, {"size", 3}})}},
           {"next_marker", ""}});
    });
    QCOMPARE(rig.list("0"), QList<CloudEntry>({{"5", "Jazz", true, 0}, {"6", "x.aiff", false, 3}}));
    QCOMPARE(rig.shownEarly, QList<int>({1}));
    const auto pages = rig.web.requestsTo("/box-api/2.0/folders/0/items");
    QCOMPARE(pages.size(), 2);
    // Asks Box for pages by marker; without it the service pages by offset and gives no next
    // marker.
    QCOMPARE(pages[0].query.queryItemValue("usemarker"), QString("true"));
    QCOMPARE(pages[1].query.queryItemValue("marker"), QString("M2"));
  }

  void yandexPagesByOffsetUntilTheTotal() {
    DriveRig rig(CloudDriveId::yandex);
    rig.web.route("GET", "/yandex-disk/v1/disk/resources", [](const WebRequest& r) {
      const int offset = r.query.queryItemValue("offset").toInt();
      QJsonArray items;
      // Serves at most 1000 items from the offset on: 0 to 999, 1000 to 1999, then the last 500 of
      // 2500.
      for (int i = offset; i < std::min(offset + 1000, 2500); ++i)
        items.append(item({{"path", QString("disk:/%1.mp3").arg(i)},
                           {"name", QString("%1.mp3").arg(i)},
                           {"type", "file"}}));
      // Puts a folder in place of the first song, so the total stays 2500.
      if (offset == 0) items[0] = item({{"path", "disk:/Pop"}, {"name", "Pop"}, {"type", "dir"}});
      return WebAnswer::json({{"_embedded", item({{"items", items}, {"total", 2500}})}});
    });

    const QList<CloudEntry> listed = rig.list("disk:/");

    QCOMPARE(listed.size(), 2500);
    // The third page reaches the total and is therefore not reported early.
    QCOMPARE(rig.shownEarly, QList<int>({1000, 2000}));
    QVERIFY(listed[0].isFolder);
    QStringList offsets;
    for (const WebRequest& r : rig.web.requestsTo("/yandex-disk/v1/disk/resources")) {
      offsets << r.query.queryItemValue("offset");
      QCOMPARE(r.header("authorization"), QByteArray("OAuth AT"));
    }
    // No request follows at offset 2500: the total ends the listing without an extra empty page.
    QCOMPARE(offsets, QStringList({"0", "1000", "2000"}));
  }

  // The server claims 5000 items but has one. A client that trusted the total alone would keep
  // asking for more, so an empty page must end the listing after the second request.
  void anEmptyYandexPageEndsTheListing() {
    DriveRig rig(CloudDriveId::yandex);
    rig.web.route("GET", "/yandex-disk/v1/disk/resources", [](const WebRequest& r) {
      const bool first = r.query.queryItemValue("offset") == "0";
      QJsonArray items;
      if (first) items.append(item({{"path", "disk:/a.mp3"}, {"name", "a.mp3"}, {"type", "file"}}));
      return WebAnswer::json({{"_embedded", item({{"items", items}, {"total", 5000}})}});
    });
    QCOMPARE(rig.list("disk:/").size(), 1);
    QCOMPARE(rig.web.requestsTo("/yandex-disk/v1/disk/resources").size(), 2);
  }

  void aFailedPageFailsTheWholeListing() {
    DriveRig rig(CloudDriveId::box);
    // The first page succeeds, so an entry is already in hand when the second fails. The listing
    // must still throw instead of passing off half a folder as whole.
    rig.web.route("GET", "/box-api/2.0/folders/0/items", [](const WebRequest& r) {
      if (r.query.queryItemValue("marker").isEmpty())
        return WebAnswer::json(
            {{"entries", QJsonArray{item({{"type", "file"}, {"id", "1"}, {"name", "a.mp3"}})}},
             {"next_marker", "M"}});
      return WebAnswer::text("busy", 503);
    });
    try {
      rig.list("0");
      QFAIL("the second page failed");
    } catch (const CloudApiError& e) {
      QCOMPARE(e.status(), 503);
      // The error names the path without its query, so the marker is not part of it.
      QCOMPARE(e.path(), QString("/box-api/2.0/folders/0/items"));
    }
    // Setting the route again replaces its answer. A name of the wrong type fails the listing,
    // whereas items of an unwanted kind are merely skipped.
    rig.web.route("GET", "/box-api/2.0/folders/0/items", [](const WebRequest&) {
      return WebAnswer::json({{"entries", QJsonArray{item({{"type", "file"}, {"id", "1"}, {"name", 42}})}}});
    });
    QVERIFY_THROWS_EXCEPTION(CloudFormatError, rig.list("0"));
  }

  void downloadsAreFoundWhereEachDriveKeepsThem() {
    // An empty path means that the address is built without asking the service, so no route is set
    // for that case.
    struct Case {
      CloudDriveId drive;
      QByteArray method;
      QString path;
      QJsonObject answer;
      QString expected;  // "<url> <needsAuth>", the base URL written as BASE
    };
    // Addresses handed out by the service are fetched without the token (0), those on the drive's
    // own API need it (1). OneDrive appears twice: with a ready address, and without one, where
    // the item's content path takes over.
    const QList<Case> cases{
        {CloudDriveId::dropbox,
         "POST",
         "/dropbox-api/2/files/get_temporary_link",
         {{"link", "https://dl.example/t1"}},
         "https://dl.example/t1 0"},
        {CloudDriveId::googleDrive, "", "", {}, "BASE/google-api/drive/v3/files/id%201?alt=media 1"},
        {CloudDriveId::oneDrive,
         "GET",
         "/microsoft-graph/v1.0/me/drive/items/id%201",
         {{"@microsoft.graph.downloadUrl", "https://dl.example/od"}},
         "https://dl.example/od 0"},
        {CloudDriveId::oneDrive,
         "GET",
         "/microsoft-graph/v1.0/me/drive/items/id%201",
         {},
         "BASE/microsoft-graph/v1.0/me/drive/items/id%201/content 1"},
        {CloudDriveId::box, "", "", {}, "BASE/box-api/2.0/files/id%201/content 1"},
        {CloudDriveId::yandex,
         "GET",
         "/yandex-disk/v1/disk/resources/download",
         {{"href", "https://dl.example/y"}},
         "https://dl.example/y 0"},
    };
    for (const Case& c : cases) {
      DriveRig rig(c.drive);
      if (!c.path.isEmpty()) {
        const QJsonObject a = c.answer;
        // The route is registered with the decoded path, while the expected addresses keep the
        // space as %201.
        rig.web.route(c.method, QUrl::fromPercentEncoding(c.path.toUtf8()),
                      [a](const WebRequest&) { return WebAnswer::json(a); });
      }
      // The space in the id shows that it is escaped before it becomes part of a path.
      const CloudDownload found =
          test::runTask(rig.drive->resolveDownload(*rig.api, CloudEntry{"id 1", "a.mp3", false, 1}));
      // The flag prints as 0 or 1. The server's address differs for each rig, so BASE is filled in
      // only now, in a copy because the case is constant.
      QCOMPARE(found.url.toString(QUrl::FullyEncoded) + ' ' + QString::number(found.needsAuth),
               QString(c.expected).replace("BASE", rig.web.baseUrl().toString()));
    }
  }

  void downloadAnswersWithoutTheirLinkFail() {
    for (const auto& [drive, method, path, label] :
         {std::tuple{CloudDriveId::dropbox, "POST", "/dropbox-api/2/files/get_temporary_link",
                     "get_temporary_link"},
          std::tuple{CloudDriveId::yandex, "GET", "/yandex-disk/v1/disk/resources/download",
                     "resources/download"}}) {
      DriveRig rig(drive);
      // One answer fails both drives: for Dropbox the link is no text, for Yandex the key it looks
      // for is missing.
      rig.web.route(method, path, [](const WebRequest&) { return WebAnswer::json({{"link", 5}}); });
      try {
        test::runTask(rig.drive->resolveDownload(*rig.api, CloudEntry{"/a.mp3", "a.mp3", false, 1}));
        QFAIL("no link");
      } catch (const CloudApiError& e) {
        // As the request itself succeeded, the status is -1, and the error carries a short label
        // in place of the full path.
        QCOMPARE(e.status(), -1);
        QCOMPARE(e.path(), QString(label));
      }
    }
  }

  void emailsAreReadFromEachDrivesAccount() {
    struct Case {
      CloudDriveId drive;
      QByteArray method;
      QString path;
      QJsonObject answer;
      QString expected;
    };
    // A missing address gives an empty text, not an error, and so does a Google user that is no
    // object. OneDrive falls back to the principal name when the mail is empty, and Yandex uses
    // the login only without a default address.
    const QList<Case> cases{
        {CloudDriveId::dropbox,
         "POST",
         "/dropbox-api/2/users/get_current_account",
         {{"email", "d@x"}},
         "d@x"},
        {CloudDriveId::dropbox, "POST", "/dropbox-api/2/users/get_current_account", {{"name", "n"}}, ""},
        {CloudDriveId::googleDrive,
         "GET",
         "/google-api/drive/v3/about",
         {{"user", item({{"emailAddress", "g@x"}})}},
         "g@x"},
        {CloudDriveId::googleDrive, "GET", "/google-api/drive/v3/about", {{"user", "nobody"}}, ""},
        {CloudDriveId::oneDrive,
         "GET",
         "/microsoft-graph/v1.0/me",
         {{"mail", ""}, {"userPrincipalName", "u@x"}},
         "u@x"},
        {CloudDriveId::box, "GET", "/box-api/2.0/users/me", {{"login", "b@x"}}, "b@x"},
        {CloudDriveId::yandex,
         "GET",
         "/yandex-login/info",
         {{"default_email", "y@x"}, {"login", "ylogin"}},
         "y@x"},
        {CloudDriveId::yandex, "GET", "/yandex-login/info", {{"login", "ylogin"}}, "ylogin"},
    };
    for (const Case& c : cases) {
      DriveRig rig(c.drive);
      const QJsonObject a = c.answer;
      rig.web.route(c.method, c.path, [a](const WebRequest&) { return WebAnswer::json(a); });
      QCOMPARE(test::runTask(rig.drive->fetchEmail(*rig.api)), c.expected);
      // If nothing was requested, the default request has no header and the check fails instead of
      // reading past the list.
      QVERIFY(!rig.web.requestsTo(c.path).value(0).header("authorization").isEmpty());
    }
    DriveRig dropbox(CloudDriveId::dropbox);
    dropbox.web.route("POST", "/dropbox-api/2/users/get_current_account",
                      [](const WebRequest&) { return WebAnswer::json({}); });
    test::runTask(dropbox.drive->fetchEmail(*dropbox.api));
    // Dropbox expects the JSON text null as the body of a call without arguments.
    QCOMPARE(dropbox.web.requests.value(0).body, QByteArray("null"));
  }

  // No routes are set here: the checks look at what each drive sends, and that differs in the
  // token chosen and in the way it is passed.
  void revocationsReachEachDrive() {
    {
      DriveRig rig(CloudDriveId::dropbox);
      test::runTask(rig.drive->revoke(*rig.api, rig.net.http, rig.api->tokens()));
      // Dropbox names no token in its body; the one in the header is the one revoked.
      QCOMPARE(rig.web.requestsTo("/dropbox-api/2/auth/token/revoke").value(0).header("authorization"),
               QByteArray("Bearer AT"));
    }
    {
      // Without a refresh token the access token is sent, in the form body and with no
      // authorization header.
      DriveRig rig(CloudDriveId::googleDrive, {"cid", ""}, {"AT", std::nullopt, std::nullopt});
      test::runTask(rig.drive->revoke(*rig.api, rig.net.http, rig.api->tokens()));
      const WebRequest r = rig.web.requestsTo("/google-oauth/revoke").value(0);
      QCOMPARE(r.body, QByteArray("token=AT"));
      QVERIFY(r.header("authorization").isEmpty());
    }
    {
      // The space in the secret shows the form encoding, where it becomes a plus sign. Box is
      // given the refresh token, although an access token exists.
      DriveRig rig(CloudDriveId::box, {"cid", "sec ret"});
      test::runTask(rig.drive->revoke(*rig.api, rig.net.http, rig.api->tokens()));
      QCOMPARE(rig.web.requestsTo("/box-api/oauth2/revoke").value(0).body,
               QByteArray("client_id=cid&client_secret=sec+ret&token=RT"));
    }
    {
      // Without a client secret nothing is sent to Yandex, and the call still ends normally.
      DriveRig rig(CloudDriveId::yandex);
      test::runTask(rig.drive->revoke(*rig.api, rig.net.http, rig.api->tokens()));
      QVERIFY(rig.web.requests.isEmpty());
    }
    {
      // With a secret the request goes out, and it names the access token even though a refresh
      // token is there.
      DriveRig rig(CloudDriveId::yandex, {"cid", "ysecret"});
      test::runTask(rig.drive->revoke(*rig.api, rig.net.http, rig.api->tokens()));
      QCOMPARE(rig.web.requestsTo("/yandex-oauth/revoke_token").value(0).body,
               QByteArray("access_token=AT&client_id=cid&client_secret=ysecret"));
    }
  }

  void eachDriveStartsAtItsTopFolder() {
    QStringList roots;
    for (CloudDriveId id : allCloudDrives()) roots << CloudDrive::of(id, CloudClient{})->rootId();
    // In the order of allCloudDrives(). Dropbox's top folder is the empty text, so an empty id is
    // a valid folder and must not be taken for a missing one.
    QCOMPARE(roots, QStringList({"", "root", "root", "0", "disk:/"}));
  }
};

QTEST_GUILESS_MAIN(DriveClientsTest)
#include "drive_clients_test.moc"
