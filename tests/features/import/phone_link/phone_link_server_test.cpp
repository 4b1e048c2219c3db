/*
 * Runs the link server on loopback and talks to it over HTTP, comparing statuses, headers and
 * bodies with exact values. Each test builds its own LinkRig, whose host supplies the tracks,
 * covers and batch and records what the server reports to it. A request passes three gates in
 * order: a wrong key gives 403, a phone other than the connected one gives 409, and only then can
 * an unknown path give 404. Tests of routes and content therefore start from connectedPhone(),
 * while tests of the gates say hello themselves.
 */
#include <QtTest>

#include <QTcpServer>

#include "link_rig.h"
#include "support/fake_clock.h"
#include "support/file_call_watch.h"
#include "support/raw_http_client.h"

using namespace qlm;
using namespace qlm::test;

class PhoneLinkServerTest : public QObject {
  Q_OBJECT
 private slots:
  void checksTheKeyBeforeAnything() {
    LinkRig rig;
    for (const QString& wrong : {QString(), QStringLiteral("abcdefghjklmnpqr"), QStringLiteral("x")}) {
      test::LinkPhonePeer stranger(rig.port(), wrong);
      QCOMPARE(stranger.hello().status, 403);
      // An unknown path gives 403 as well, so without the key nobody learns which paths exist.
      QCOMPARE(stranger.get("/no/such/path").status, 403);
    }
    // A hello with a wrong key must not reach the host, or a stranger would count as connected.
    QVERIFY(rig.host.calls.isEmpty());
    // The right key, sent with another case of the header name.
    test::LinkPhonePeer phone(rig.port(), QString());
    // 409 instead of 403 shows that the key was accepted; what is still lacking is a hello.
    QCOMPARE(phone.call({"-H", "x-qlm-key: " + kKey}, "/v1/library").status, 409);
  }

  void answersHelloByteForByte() {
    LinkRig rig;
    test::RawHttpClient client(rig.port());
    // Plus signs and percent codes are decoded, then both values are trimmed and the platform is
    // lower-cased: "+Ana%27s+Pixel+" becomes "Ana's Pixel" and "%20IOS" becomes "ios".
    client.send("GET /v1/hello?device=+Ana%27s+Pixel+&platform=%20IOS HTTP/1.1\r\nX-QLM-Key: " +
                kKey.toUtf8() + "\r\n\r\n");
    // The length counts UTF-8 bytes, not characters: the body has 24 characters, but the u with
    // its dots takes two bytes, which makes 25.
    QCOMPARE(client.takeResponse(),
             QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                        "Content-Length: 25\r\n\r\n{\"name\":\"B\xc3\xbcro PC\",\"v\":1}"));
    QCOMPARE(rig.host.calls, QStringList({"connected Ana's Pixel ios"}));
    QCOMPARE(rig.server->phone()->platform, QStringLiteral("ios"));
  }

  void aSecondPhoneWaitsUntilTheFirstSaysBye() {
    LinkRig rig;
    test::LinkPhonePeer first = rig.phone();
    test::LinkPhonePeer second = rig.phone("127.0.0.2");
    QCOMPARE(second.get("/v1/library").status, 409);  // nobody is connected yet
    QCOMPARE(first.hello().status, 200);
    QCOMPARE(second.hello().status, 409);
    QCOMPARE(second.get("/v1/library").status, 409);
    // For a phone that is not connected even an unknown path gives 409, because the connection is
    // checked before the route.
    QCOMPARE(second.get("/v1/nothing").status, 409);
    // The connected phone may say hello again; it only renews its name.
    QCOMPARE(first.hello("Renamed", "android").status, 200);
    const test::LinkReply bye = first.bye();
    QCOMPARE(bye.status, 200);
    QCOMPARE(bye.body, QByteArray("{\"ok\":true}"));
    // The refused hello of the second phone left no entry, and the repeated hello of the first is
    // reported as connected again, without a "left" in between.
    QCOMPARE(rig.host.calls, QStringList({"connected Pixel 8 android", "connected Renamed android", "left"}));
    // After bye the key alone is not enough: the first phone has to say hello again like any
    // other.
    QCOMPARE(first.get("/v1/library").status, 409);
    QCOMPARE(second.hello().status, 200);
    QCOMPARE(rig.server->phone()->address, QStringLiteral("127.0.0.2"));
  }

  // A trailing slash, an extra segment or the wrong method gives 404, just as an unknown id does;
  // there is no separate answer for a wrong method.
  void routesOnlyExactPaths() {
    LinkRig rig;
    test::LinkPhonePeer phone = rig.connectedPhone();
    QCOMPARE(phone.get("/v1/library/").status, 404);
    QCOMPARE(phone.get("/v1/tracks/a/b").status, 404);
    QCOMPARE(phone.post("/v1/library").status, 404);
    QCOMPARE(phone.get("/v1/bye").status, 404);
    QCOMPARE(phone.get("/v1/tracks/missing").status, 404);
    QCOMPARE(phone.get("/v1/artwork/missing").status, 404);
  }

  void offersTheLibraryAndTheBatchInTheirKeyOrder() {
    LinkRig rig;
    rig.host.tracks = {track("t1", "Caf\u00e9 \"Live\"", "/songs/Caf\u00e9 del Mar.MP3", 99)};
    test::LinkPhonePeer phone = rig.connectedPhone();
    // Compared as bytes, so a change of key order fails. The extension is lower-cased while the
    // file name keeps its ".MP3", quotes are escaped, and accented letters stay plain UTF-8.
    const QByteArray trackJson =
        "{\"id\":\"t1\",\"title\":\"Caf\xc3\xa9 \\\"Live\\\"\",\"artist\":\"Artist\",\"album\":\"Album\","
        "\"durationMs\":1234,\"size\":99,\"ext\":\"mp3\",\"fileName\":\"Caf\xc3\xa9 del Mar.MP3\"}";
    const test::LinkReply library = phone.get("/v1/library");
    QCOMPARE(library.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(library.body, "[" + trackJson + "]");
    // Without a batch the "batch" key is left out, not sent as null or empty.
    QCOMPARE(phone.get("/v1/inbox").body, QByteArray("{\"tracks\":[]}"));
    rig.host.batch = LinkBatch{"lq3x9k1", rig.host.tracks};
    QCOMPARE(phone.get("/v1/inbox").body, "{\"batch\":\"lq3x9k1\",\"tracks\":[" + trackJson + "]}");
  }

  // A count that is not a whole number of zero or more becomes 0, and a body that can't be read as
  // an object gives 0 for both. The report itself still counts.
  void readsDoneReportsLeniently_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("skipped");
    QTest::addRow("counts") << QByteArray("{\"received\":3,\"skipped\":1}") << qint64(3) << qint64(1);
    QTest::addRow("negative and text")
        << QByteArray("{\"received\":-3,\"skipped\":\"2\"}") << qint64(0) << qint64(0);
    QTest::addRow("fraction") << QByteArray("{\"received\":1.5}") << qint64(0) << qint64(0);
    QTest::addRow("not an object") << QByteArray("[1,2]") << qint64(0) << qint64(0);
    QTest::addRow("not json") << QByteArray("{received") << qint64(0) << qint64(0);
    // One bad byte in another field spoils the whole body, so the valid 2 is not used.
    QTest::addRow("bad utf-8") << QByteArray("{\"received\":2,\"x\":\"\xff\"}") << qint64(0) << qint64(0);
    QTest::addRow("empty") << QByteArray() << qint64(0) << qint64(0);
    // Valid JSON, but at more than 70,000 bytes it is over what the server reads here, so the 4 is
    // dropped.
    QTest::addRow("too long") << "{\"received\":4,\"pad\":\"" + QByteArray(70'000, 'p') + "\"}" << qint64(0)
                              << qint64(0);
  }
  void readsDoneReportsLeniently() {
    QFETCH(QByteArray, body);
    QFETCH(qint64, received);
    QFETCH(qint64, skipped);
    LinkRig rig;
    test::LinkPhonePeer phone = rig.connectedPhone();
    const test::LinkReply reply = phone.post("/v1/inbox/lq3x9k1/done", body);
    // The phone gets the same answer whatever it sent, and the host hears of the batch exactly
    // once.
    QCOMPARE(reply.body, QByteArray("{\"ok\":true}"));
    QCOMPARE(rig.host.doneReports.size(), 1);
    QCOMPARE(rig.host.doneReports[0], std::make_tuple(QStringLiteral("lq3x9k1"), received, skipped));
  }

  void sendsTracksWithTheirHeaders() {
    LinkRig rig;
    const QByteArray content(300'000, 's');
    const QString path = rig.song("Caf\u00e9 del Mar.mp3", content);
    rig.host.tracks = {track("t1", "Caf\u00e9", path),
                       track("gone", "Gone", rig.dir.filePath("nothing.mp3"))};
    test::LinkPhonePeer phone = rig.connectedPhone();
    const test::LinkReply reply = phone.get("/v1/tracks/t1");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers.value("content-type"), QByteArray("audio/mpeg"));
    // The plain filename replaces the accented letter with an underscore for readers that know
    // only ASCII; filename* carries the real name as percent-coded UTF-8.
    QCOMPARE(
        reply.headers.value("content-disposition"),
        QByteArray("attachment; filename=\"Caf_ del Mar.mp3\"; filename*=UTF-8''Caf%C3%A9%20del%20Mar.mp3"));
    QCOMPARE(reply.headers.value("content-length"), QByteArray("300000"));
    QVERIFY(reply.body == content);
    QCOMPARE(phone.get("/v1/tracks/gone").status, 404);
    // mid(1) skips the "connected" entry. The track whose file is missing adds nothing, so
    // "sending" is reported only once the file has been found.
    QCOMPARE(rig.host.calls.mid(1), QStringList({"sending t1", "sent t1 ok"}));
  }

  void sendsCoversTypedByTheirBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("type");
    QTest::addRow("png") << QByteArray("\x89PNG\r\n\x1a\n rest") << QByteArray("image/png");
    QTest::addRow("jpeg") << QByteArray("\xff\xd8\x00\x10") << QByteArray("image/jpeg");
    QTest::addRow("gif") << QByteArray("GIF89a....") << QByteArray("image/gif");
    // The length is given because the bytes contain a zero, at which a plain literal would end.
    QTest::addRow("tiff") << QByteArray("MM\0*....", 8) << QByteArray("image/tiff");
    QTest::addRow("unknown") << QByteArray("hello") << QByteArray("image/jpeg");
  }
  void sendsCoversTypedByTheirBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, type);
    LinkRig rig;
    rig.host.tracks = {track("t1", "Song", rig.song("a.mp3", "a")),
                       track("bare", "Bare", rig.song("b.mp3", "b"))};
    // The .img ending says nothing about the format, so the type can only come from the first
    // bytes; unknown bytes are sent as image/jpeg.
    rig.host.covers.insert("t1", writeBytes(rig.dir.filePath("art/x.img"), bytes));
    test::LinkPhonePeer phone = rig.connectedPhone();
    const test::LinkReply reply = phone.get("/v1/artwork/t1");
    QCOMPARE(reply.headers.value("content-type"), type);
    QCOMPARE(reply.body, bytes);
    QVERIFY(!reply.headers.contains("content-disposition"));
    QCOMPARE(phone.get("/v1/artwork/bare").status, 404);
  }

  void looksAtSongsAndCoversOffTheUiThread() {
    LinkRig rig;
    rig.host.tracks = {track("t1", "Song", rig.song("a.mp3", "a")),
                       track("gone", "Gone", rig.dir.filePath("nothing.mp3"))};
    rig.host.covers.insert("t1", writeBytes(rig.dir.filePath("art/x.img"), "\x89PNG\r\n\x1a\n"));
    test::LinkPhonePeer phone = rig.connectedPhone();
    // Created after the files are written, so that the setup's own file calls on this thread don't
    // count.
    test::FileCallWatch watch(rig.dir.path());
    QCOMPARE(phone.get("/v1/tracks/t1").status, 200);
    QCOMPARE(phone.get("/v1/tracks/gone").status, 404);
    QCOMPARE(phone.get("/v1/artwork/t1").status, 200);
    QCOMPARE(watch.everyCallOnMainThread(), QStringList());
  }

  void bindsAnotherPortWhenItsOwnIsTaken() {
    QTcpServer taken;
    // Port 0 lets the system pick a free port, and the socket keeps it taken until the test ends.
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    PhoneLinkServerSettings settings = loopbackLinkServer();
    settings.http.port = taken.serverPort();
    LinkRig rig(settings);
    QVERIFY(rig.port() != 0);
    QVERIFY(rig.port() != taken.serverPort());
    QCOMPARE(rig.phone().hello().status, 200);
  }

  void answersWrongKeysSlowlyAfterAFewTries() {
    // Declared before the rig, which holds a pointer to it, so that the clock is destroyed last.
    test::FakeClock clock;
    LinkRig rig(loopbackLinkServer(), &clock);
    const QByteArray wrong = "GET /v1/hello HTTP/1.1\r\nX-QLM-Key: WRONGWRONGWRONG2\r\n\r\n";
    test::RawHttpClient client(rig.port());
    for (int i = 0; i < WrongKeyThrottle::freeTries; ++i) {
      client.send(wrong);
      QVERIFY(client.takeResponse().startsWith("HTTP/1.1 403"));
    }
    client.send(wrong);
    // The 300 ms pass in real time only. The held answer waits for the fake clock, so it comes
    // after advance() and not before.
    QVERIFY(client.takeResponse(300).isEmpty());  // held back while the clock stands still
    clock.advance(WrongKeyThrottle::firstDelayMs);
    QVERIFY(client.takeResponse().startsWith("HTTP/1.1 403"));
  }
};

QTEST_GUILESS_MAIN(PhoneLinkServerTest)
#include "phone_link_server_test.moc"
