/*
 * Runs LrclibClient against a local fake server and checks both what it asks and what it makes of
 * the answers. The server hands out queued answers in order and records the requests, so each test
 * first queues its answers, then runs the client, then looks at the requests. find() is followed
 * from the exact lookup through the search by title and artist to the search by title alone. The
 * remaining tests cover the candidate list, encoding, unusable bodies, and how failures turn into
 * errors, with a fake clock for the time-out.
 */
#include <QtTest>

#include <QSslSocket>

#include "core/lyrics/lrclib_client.h"
#include "core/lyrics/lyrics_exception.h"
#include "support/fake_clock.h"
#include "support/fake_lrclib_server.h"
#include "support/posted_events.h"
#include "support/run_task.h"

using qlm::LrclibClient;
using qlm::LrclibRecord;
using qlm::LyricsError;
using qlm::LyricsException;
using qlm::LyricsSearchQuery;
using qlm::test::FakeAnswer;
using qlm::test::runTask;
using Query = QList<std::pair<QString, QString>>;

namespace {

LyricsSearchQuery query(const QString& title, std::optional<QString> artist, double duration = 200,
                        std::optional<QString> album = std::nullopt) {
  return LyricsSearchQuery{title, std::move(artist), std::move(album), duration};
}

// Builds a record as the service would send it. Without synced lyrics the field is present but
// null, and the plain lyrics remain.
QByteArray recordJson(int id, const QString& title, const QString& artist, double duration,
                      bool synced = true) {
  QJsonObject o{{"id", id},
                {"trackName", title},
                {"artistName", artist},
                {"albumName", "Album"},
                {"duration", duration},
                {"instrumental", false},
                {"plainLyrics", "plain words"}};
  o.insert("syncedLyrics", synced ? QJsonValue("[00:01.00]synced words") : QJsonValue(QJsonValue::Null));
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray arrayOf(const QList<QByteArray>& records) { return "[" + records.join(',') + "]"; }

}  // namespace

class LrclibClientTest : public QObject {
  Q_OBJECT

  std::unique_ptr<qlm::test::FakeLrclibServer> server;
  std::shared_ptr<qlm::test::FakeClock> clock;

  // Keeps the build's configuration and replaces only the address, so the headers under test are
  // the real ones. The clock is shared with the test, which can move time while the client waits.
  // In client()->find(...) inside runTask(...) the temporary client lives until the whole
  // statement ends, and so outlasts the request.
  std::unique_ptr<LrclibClient> clientFor(const QUrl& base) {
    qlm::LrclibConfig config = qlm::LrclibConfig::fromBuild();
    config.baseUrl = base;
    return std::make_unique<LrclibClient>(std::make_unique<QNetworkAccessManager>(), config, clock);
  }
  std::unique_ptr<LrclibClient> client() { return clientFor(server->baseUrl()); }

  // Runs the task and expects a LyricsException of the given kind. Kinds are compared by name so
  // that a failure prints words instead of numbers. Any other exception type passes through and
  // fails the test.
  void expectFailure(LyricsError kind, qlm::Task<std::optional<LrclibRecord>>&& task) {
    try {
      runTask(std::move(task));
      QFAIL("expected a LyricsException");
    } catch (const LyricsException& e) {
      QCOMPARE(qlm::lyricsErrorName(e.kind()), qlm::lyricsErrorName(kind));
    }
  }

 private slots:
  // Runs before each test, so the recorded requests and the queued answers start empty and the
  // clock starts anew.
  void init() {
    server = std::make_unique<qlm::test::FakeLrclibServer>();
    clock = std::make_shared<qlm::test::FakeClock>();
  }

  void exactLookupSendsTheWholeArtistAndTheHeaders() {
    server->answer(FakeAnswer::json(200, recordJson(7, "Song", "A feat. B", 181.5)));
    const auto found = runTask(client()->find(query("Song", QString("A feat. B"), 181.5, QString("Album"))));
    QVERIFY(found);
    QCOMPARE(found->id, 7);
    QCOMPARE(found->syncedLyrics, QString("[00:01.00]synced words"));

    QCOMPARE(server->requests().size(), 1);
    const auto& r = server->requests().front();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path, QByteArray("/api/get"));
    // The list compares order as well as content. The artist goes out whole, featured guest
    // included, and the duration is rounded to whole seconds, 181.5 to 182.
    QCOMPARE(r.query, (Query{{"artist_name", "A feat. B"},
                             {"track_name", "Song"},
                             {"album_name", "Album"},
                             {"duration", "182"}}));
    QCOMPARE(r.header("user-agent"), QByteArray("QuilmeraDesktop/1.0.3 (https://tessaran.com/quilmera)"));
    QCOMPARE(r.header("accept"), QByteArray("application/json"));
    // The order of the headers is checked too, not only their values.
    QVERIFY(r.headerIndex("user-agent") < r.headerIndex("accept"));
  }

  void fallsBackFromTheLookupToBothSearches() {
    // A 404 from the lookup means that the song is unknown there, not that the request failed, so
    // find() goes on to the searches.
    server->answer(FakeAnswer::json(404, "{}"));
    // This search does return a record, but one for another song. It must be passed over, and the
    // search by title alone comes next.
    server->answer(FakeAnswer::json(200, arrayOf({recordJson(1, "Different", "Nobody", 200)})));
    server->answer(FakeAnswer::json(200, arrayOf({recordJson(2, "Song", "Someone", 201)})));
    const auto found = runTask(client()->find(query("Song", QString("Band, Guest"), 200, std::nullopt)));
    QVERIFY(found);
    QCOMPARE(found->id, 2);
    const auto& seen = server->requests();
    QCOMPARE(seen.size(), 3);
    // Without an album the parameter is left out rather than sent empty.
    QCOMPARE(seen[0].query,
             (Query{{"artist_name", "Band, Guest"}, {"track_name", "Song"}, {"duration", "200"}}));
    QCOMPARE(seen[1].path, QByteArray("/api/search"));
    // The lookup sent "Band, Guest" as it stands; the search keeps only the first artist.
    QCOMPARE(seen[1].query, (Query{{"track_name", "Song"}, {"artist_name", "Band"}}));
    QCOMPARE(seen[2].query, (Query{{"track_name", "Song"}}));
    for (const auto& r : seen) {
      QCOMPARE(r.method, QByteArray("GET"));
      QCOMPARE(r.header("user-agent"), QByteArray("QuilmeraDesktop/1.0.3 (https://tessaran.com/quilmera)"));
      QCOMPARE(r.header("accept"), QByteArray("application/json"));
    }
  }

  void aLookupOfAnInstrumentalRecordIsTheAnswer() {
    server->answer(
        FakeAnswer::json(200, R"({"id":9,"trackName":"Song","instrumental":true,"plainLyrics":null})"));
    // An instrumental record has no text to show, yet it answers the question, so no search
    // follows: one request in all.
    const auto found = runTask(client()->find(query("Song", QString("Band"))));
    QVERIFY(found && found->instrumental && !found->bestText());
    QCOMPARE(server->requests().size(), 1);
  }

  void aSearchPickFromTheFirstSearchEndsFind() {
    server->answer(
        FakeAnswer::json(200, R"({"id":3,"trackName":"Song","instrumental":false})"));  // not usable
    // The lookup's record is neither instrumental nor has lyrics, so it does not count. The first
    // search then gives a match 1 s off the wanted 200 s, and the title-only search is never sent.
    server->answer(FakeAnswer::json(200, arrayOf({recordJson(4, "Song", "Band", 199)})));
    QCOMPARE(runTask(client()->find(query("Song", QString("Band"))))->id, 4);
    QCOMPARE(server->requests().size(), 2);
  }

  void withoutArtistOneFreeSearch() {
    server->answer(FakeAnswer::json(200, arrayOf({recordJson(5, "Song", "Anyone", 200)})));
    QCOMPARE(runTask(client()->find(query("Song", std::nullopt)))->id, 5);
    server->answer(FakeAnswer::json(200, arrayOf({recordJson(5, "Song", "Anyone", 200)})));
    QCOMPARE(runTask(client()->candidates(query("Song", std::nullopt))).size(), 1);
    QCOMPARE(server->requests().size(), 2);
    // Without an artist there is no exact lookup and no second search: find() and candidates()
    // each send a single request, with the title as free text.
    for (const auto& r : server->requests()) QCOMPARE(r.query, (Query{{"q", "Song"}}));
  }

  void anEmptyTitleAsksNothing() {
    QCOMPARE(runTask(client()->find(query("", QString("Band")))), std::nullopt);
    QVERIFY(runTask(client()->candidates(query("", QString("Band")))).isEmpty());
    // No answer was queued; an empty title must be settled before anything reaches the network.
    QVERIFY(server->requests().isEmpty());
  }

  // Titles and artists are outside text: every character reaches the service as text, none
  // becomes a separator of the query.
  void valuesAreFullyEncoded() {
    const QString title = "Rock & Roll + Blues = #1 100% ?/ \u00E9\u6F22";
    server->answer(FakeAnswer::json(200, "[]"));
    runTask(client()->find(query(title, std::nullopt)));
    const auto& r = server->requests().front();
    QCOMPARE(r.query, (Query{{"q", title}}));
    // The first two characters, "q=", are skipped because that equals sign is a real separator. A
    // plus or a space must not appear unencoded either, since a plus in a query can be read as a
    // space. The percent sign is not in the list because the encoding itself uses it.
    for (char c : QByteArray("&+=#? ")) QVERIFY2(!r.rawQuery.mid(2).contains(c), r.rawQuery.constData());
  }

  void candidatesJoinBothSearchesInOrder() {
    server->answer(FakeAnswer::json(
        200, arrayOf({recordJson(1, "Song", "Band", 230), recordJson(2, "Song", "Band", 201),
                      R"({"id":3,"trackName":"Song","artistName":"Band","instrumental":true})"})));
    server->answer(FakeAnswer::json(
        200, arrayOf({recordJson(2, "Song", "Band", 201), recordJson(4, "Song", "Cover", 200),
                      R"({"id":5,"trackName":"Song","artistName":"Band","plainLyrics":"x"})",
                      R"({"id":"bad"})"})));
    const auto list = runTask(client()->candidates(query("Song", QString("Band feat. X"))));
    QList<qint64> ids;
    for (const auto& r : list) ids << r.id;
    // From the first search, 2 comes before 1 because 201 s is closer to 200 s than 230 s is; 3 is
    // instrumental and has no lyrics to offer. The second search repeats 2, which is listed once,
    // and adds 5 before 4: the artist of 5 matches, while 4 is by another artist though its length
    // fits exactly. The record with a text as its id is dropped without spoiling the rest.
    QCOMPARE(ids, (QList<qint64>{2, 1, 5, 4}));
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(server->requests()[0].query, (Query{{"track_name", "Song"}, {"artist_name", "Band"}}));
    QCOMPARE(server->requests()[1].query, (Query{{"track_name", "Song"}}));
  }

  void badBodiesAnswerNothing() {
    server->answer(FakeAnswer::json(200, "{not json"));    // lookup: nothing, go on
    server->answer(FakeAnswer::json(200, "{\"id\": 1}"));  // search: not an array
    server->answer(FakeAnswer::json(200, "[{\"id\":1,\"trackName\":\"\xC3\x28\"}]"));  // not UTF-8
    // Each unusable body counts as nothing found, so find() tries all three requests and ends
    // without a record instead of an exception.
    QCOMPARE(runTask(client()->find(query("Song", QString("Band")))), std::nullopt);
    QCOMPARE(server->requests().size(), 3);
  }

  // LRCLIB answers in kilobytes: a body without end is given up on long before it fills the
  // memory, and read as one that does not decode.
  void anAnswerWithoutEndIsGivenUpOn() {
    // Long lyrics are still lyrics.
    const QString words = QString("la ").repeated(1 << 20);
    QJsonObject record{{"id", 7}, {"trackName", "Song"}, {"duration", 200}, {"plainLyrics", words}};
    server->answer(FakeAnswer::json(200, "[" + QJsonDocument(record).toJson() + "]"));
    const std::optional<LrclibRecord> found = runTask(client()->find(query("Song", std::nullopt)));
    QVERIFY(found);
    QCOMPARE(found->plainLyrics, std::optional(words));

    server->answer(FakeAnswer::endless());
    QCOMPARE(runTask(client()->find(query("Song", std::nullopt))), std::nullopt);
    QCOMPARE(server->requests().size(), 2);
    // 64 << 20 is 64 MiB, an upper bound for what the server could send before the client stopped
    // reading.
    QVERIFY2(server->endlessBytesSent() < qint64(64) << 20,
             qPrintable(QString("%1 bytes were taken").arg(server->endlessBytesSent())));
  }

  void statusesBecomeErrors_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::newRow("500") << 500 << int(LyricsError::server);
    QTest::newRow("503") << 503 << int(LyricsError::server);
    QTest::newRow("429") << 429 << int(LyricsError::rateLimited);
    QTest::newRow("400") << 400 << int(LyricsError::server);
    // 204 is a success code in HTTP, but it carries no record, so it is treated as a server error
    // like 400.
    QTest::newRow("204") << 204 << int(LyricsError::server);
  }
  void statusesBecomeErrors() {
    QFETCH(int, status);
    QFETCH(int, kind);
    server->answer(FakeAnswer::json(status, status == 204 ? "" : "{}"));
    expectFailure(LyricsError(kind), client()->find(query("Song", QString("Band"))));
    QCOMPARE(server->requests().size(), 1);  // a failure ends find; nothing is retried
  }

  void connectionFailuresAreOffline_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("reset") << "reset";
    QTest::newRow("body cut short") << "truncated";
    QTest::newRow("refused") << "refused";
  }
  void connectionFailuresAreOffline() {
    QFETCH(QString, failure);
    QUrl base = server->baseUrl();
    // Qt sends a request once more on a fresh connection when the first is reset before any
    // answer; a server that resets every connection is what no network looks like.
    if (failure == "reset")
      for (int i = 0; i < 2; ++i) server->answer(FakeAnswer::reset());
    if (failure == "truncated") server->answer(FakeAnswer::truncated(recordJson(1, "Song", "Band", 200)));
    if (failure == "refused") {
      // Port 0 lets the system choose a free port. The server is destroyed at the end of this
      // block, so nothing listens on that port any more when the client connects.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    }
    expectFailure(LyricsError::offline, clientFor(base)->find(query("Song", QString("Band"))));
  }

  void aSlowAnswerTimesOutAfterTenSeconds() {
    server->answer(FakeAnswer::hang());
    // The client needs a name here: the request spans several statements, and a temporary would be
    // gone after the first.
    auto lrclib = client();
    bool done = false;
    std::optional<LyricsError> failure;
    // runTask would wait for the end and leave no chance to move the clock, so a coroutine watches
    // the request and notes its outcome. It captures by reference, so the lambda and these
    // variables must outlive it.
    auto watch = [&]() -> qlm::Task<> {
      try {
        qlm::Task<std::optional<LrclibRecord>> finding = lrclib->find(query("Song", std::nullopt));
        co_await finding;
      } catch (const LyricsException& e) {
        failure = e.kind();
      }
      done = true;
    };
    auto running = watch();
    // Waits until the request has reached the server, so that the clock moves while the client is
    // really waiting for an answer.
    QTRY_COMPARE(server->requests().size(), 1);
    clock->advance(9999);
    QVERIFY(qlm::test::handlePostedEvents());  // just before the time-out the request must still wait
    QVERIFY(!done);
    // This is the last of the 10000 ms: 9999 have passed without an effect, so the limit is
    // checked from both sides.
    clock->advance(1);
    QTRY_VERIFY(done);
    QCOMPARE(qlm::lyricsErrorName(*failure), QString("timeout"));
  }

  void aFailedTlsHandshakeIsNoLyricsError() {
    // Without TLS in this Qt build there is no handshake that could fail.
    if (!QSslSocket::supportsSsl()) QSKIP("no TLS backend");
    try {
      runTask(clientFor(server->httpsUrl())->find(query("Song", std::nullopt)));
      QFAIL("expected LrclibTransportError");
    } catch (const qlm::LrclibTransportError& e) {
      QVERIFY(QByteArray(e.what()).startsWith("lyrics: "));
    } catch (const LyricsException& e) {
      QFAIL(e.what());
    }
  }

  void messagesOfTheErrors() {
    QCOMPARE(LyricsException(LyricsError::offline).message(), QString("No Internet"));
    QCOMPARE(LyricsException(LyricsError::rateLimited).message(),
             QString("Too many requests. Try again in a minute."));
    QCOMPARE(LyricsException(LyricsError::unreadableFile).message(), QString("This file could not be read."));
    // A time-out and a server error share one message for the user. what() names the kind instead,
    // as the last check shows.
    QCOMPARE(LyricsException(LyricsError::timeout).message(), QString("Couldn't load lyrics."));
    QCOMPARE(LyricsException(LyricsError::server).message(), QString("Couldn't load lyrics."));
    QCOMPARE(QByteArray(LyricsException(LyricsError::rateLimited).what()),
             QByteArray("LyricsException(rateLimited)"));
  }
};

QTEST_GUILESS_MAIN(LrclibClientTest)
#include "lrclib_client_test.moc"
