/*
 * Runs the lyrics service against a real store in a temporary directory, with a fake LRCLIB
 * server, clock and tag reader around it. The service answers from its cache, the stored record or
 * the file's tag, and online searches, typed text, offsets and removals change that record. The
 * tests therefore check two sides: what the service returns, and what recordOf finds on disk.
 * Several of them write records straight into the store first or build a second service over the
 * same store, so that nothing cached can hide what was saved.
 */
#include <QtTest>

#include <QCoroFuture>
#include <QPromise>

#include "core/lyrics/lrclib_client.h"
#include "core/lyrics/lyrics_exception.h"
#include "core/lyrics/lyrics_service.h"
#include "core/lyrics/lyrics_store.h"
#include "core/lyrics/stored_lyrics_json.h"
#include "core/utils/file_error.h"
#include "support/fake_clock.h"
#include "support/fake_lrclib_server.h"
#include "support/run_task.h"

using qlm::LyricsResolution;
using qlm::LyricsSearchDetails;
using qlm::LyricsSearchQuery;
using qlm::LyricsSource;
using qlm::StoredLyrics;
using qlm::test::FakeAnswer;
using qlm::test::runTask;
using Query = QList<std::pair<QString, QString>>;

namespace {

// No such file has to exist: the fake reader looks the path up in the tags hash.
const QString kSong = "/music/song.mp3";
const QString kTagText = "[00:01]tag line\n[00:02]second";

// Lyrics that are not given are left out of the object altogether instead of being sent as null.
QByteArray recordJson(int id, double duration, std::optional<QString> synced,
                      std::optional<QString> plainText) {
  QJsonObject o{{"id", id}, {"trackName", "Song"}, {"artistName", "Band"}, {"duration", duration}};
  if (synced) o.insert("syncedLyrics", *synced);
  if (plainText) o.insert("plainLyrics", *plainText);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

LyricsSearchQuery tagQuery(double duration = 200) {
  return {"Song", QString("Band"), std::nullopt, duration};
}

}  // namespace

class LyricsServiceTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  // The client reaches it through its baseUrl. Unless a test sets an answer, requests get a 404,
  // which the service takes as not found.
  std::unique_ptr<qlm::test::FakeLrclibServer> server;
  // Shared with the client and the service, so a test can compare a saved timestamp exactly.
  std::shared_ptr<qlm::test::FakeClock> clock;
  // Outlives the service, so a test can replace the service and see what survives a restart.
  std::shared_ptr<qlm::LyricsStore> store;
  std::unique_ptr<qlm::LyricsService> service;
  QHash<QString, QString> tags;  // what the fake tag reader finds, by path
  // Counted by the default reader only; it shows whether an answer came from the cache or a record
  // instead of the tag.
  int tagReads = 0;

  // Builds a service over the current store and server and returns a reference to it. A further
  // call destroys the service before, so references from earlier calls must not be used
  // afterwards.
  qlm::LyricsService& make(qlm::EmbeddedLyricsReader reader = {}) {
    qlm::LrclibConfig config = qlm::LrclibConfig::fromBuild();
    config.baseUrl = server->baseUrl();
    auto client =
        std::make_unique<qlm::LrclibClient>(std::make_unique<QNetworkAccessManager>(), config, clock);
    if (!reader) {
      // This lambda is a coroutine: it reaches the captured this through the lambda object, which
      // has to live until the task ends, while the path is a parameter and is kept in the
      // coroutine itself.
      reader = [this](QString path) -> qlm::Task<std::optional<QString>> {
        ++tagReads;
        if (!tags.contains(path)) co_return std::nullopt;
        co_return tags.value(path);
      };
    }
    service = std::make_unique<qlm::LyricsService>(store, std::move(client), clock, reader);
    return *service;
  }

  // Reads past the service and its cache, straight from the store.
  std::optional<StoredLyrics> recordOf(const QString& id) { return runTask(store->read(id)); }

 private slots:
  // Qt Test calls this before each test function and each data row, so no record, answer or count
  // carries over. It builds no service; each test calls make() once its store and tags are ready.
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    server = std::make_unique<qlm::test::FakeLrclibServer>();
    clock = std::make_shared<qlm::test::FakeClock>(1'717'232'400'000);  // 2024-06-01T09:00:00Z
    store = qlm::LyricsStore::open(dir->path());
    tags = {{kSong, kTagText}};
    tagReads = 0;
    service.reset();
  }

  void tagLyricsTakeTheOffsetOfAnOverlayRecord() {
    auto& s = make();
    QCOMPARE(runTask(s.resolveLocal("t", kSong)),
             LyricsResolution::found(kTagText, LyricsSource::embedded, 0));
    QCOMPARE(runTask(s.setOffset("t", kSong, 700)),
             LyricsResolution::found(kTagText, LyricsSource::embedded, 700));
    // The record holds the offset but no text of its own, so the words still come from the tag.
    const auto record = recordOf("t");
    QVERIFY(record && record->isOverlay());
    QCOMPARE(record->source, LyricsSource::embedded);
    QCOMPARE(record->offsetMs, 700);
    QCOMPARE(record->updatedAt, QDateTime::fromMSecsSinceEpoch(clock->nowMs()));
  }

  void offsetsAreClamped() {
    auto& s = make();
    // The limit is 30 s in both directions: 45000 ms is stored as 30000 and -45000 as -30000.
    runTask(s.setOffset("t", kSong, 45000));
    QCOMPARE(recordOf("t")->offsetMs, 30000);
    runTask(s.setOffset("t", kSong, -45000));
    QCOMPARE(recordOf("t")->offsetMs, -30000);
  }

  void aFileTagIsReadOncePerTrack() {
    auto& s = make();
    runTask(s.resolveLocal("t", kSong));
    runTask(s.resolveLocal("t", kSong));
    QCOMPARE(tagReads, 1);
    // The path has no entry in tags, so neither a record nor a tag gives any text.
    QCOMPARE(runTask(s.resolveLocal("other", "/music/none.mp3")), LyricsResolution::notFound());
  }

  void removingHidesTheTagAndTypedTextReplacesIt() {
    auto& s = make();
    runTask(s.setOffset("t", kSong, 300));
    // Search terms are put into the record beside the offset to show that removal resets the
    // offset and keeps the terms.
    runTask(store->write(
        "t", recordOf("t")->copyWith({.searchDetails = LyricsSearchDetails{"Mine", std::nullopt}})));
    // Deleting the record would let the tag show through again, so a record marked as dismissed
    // takes its place.
    QCOMPARE(runTask(s.remove("t")), LyricsResolution::notFound());
    service.reset();  // a new process: nothing cached
    auto& again = make();
    QCOMPARE(runTask(again.resolveLocal("t", kSong)), LyricsResolution::notFound());
    const auto removed = recordOf("t");
    QVERIFY(removed->isDismissed && !removed->text);
    QCOMPARE(removed->offsetMs, 0);
    QCOMPARE(removed->searchDetails, (LyricsSearchDetails{"Mine", std::nullopt}));

    // Typed text is trimmed, and saving it lifts the dismissal while the search terms stay.
    QCOMPARE(runTask(again.saveUserText("t", "  my words \n")),
             LyricsResolution::found("my words", LyricsSource::user, 0));
    QCOMPARE(recordOf("t")->searchDetails, (LyricsSearchDetails{"Mine", std::nullopt}));
  }

  void recordsDecideOverTheTag_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    // The dismissed mark wins even over text in the same record.
    QTest::newRow("dismissed with text")
        << QByteArray(R"({"text":"x","isDismissed":true})") << int(qlm::LyricsResolutionKind::notFound);
    QTest::newRow("instrumental") << QByteArray(R"({"isInstrumental":true})")
                                  << int(qlm::LyricsResolutionKind::instrumental);
    // A record with text but no source counts as typed by the user.
    QTest::newRow("user text") << QByteArray(R"({"text":"typed","offsetMs":40})")
                               << int(qlm::LyricsResolutionKind::found);
    // Neither the number nor the string is taken for a value, so the record decides nothing and
    // the tag is found.
    QTest::newRow("wrong types count as no record")
        << QByteArray(R"({"text":5,"isDismissed":"yes"})") << int(qlm::LyricsResolutionKind::found);
  }
  void recordsDecideOverTheTag() {
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    // Written as raw JSON because the store's own writer would not produce wrong types. The
    // service is made only afterwards, so it has nothing cached.
    QFile f(store->directory() + "/t.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
    f.close();
    const LyricsResolution r = runTask(make().resolveLocal("t", kSong));
    QCOMPARE(int(r.kind), kind);
    if (json.contains("typed")) QCOMPARE(r, LyricsResolution::found("typed", LyricsSource::user, 40));
    if (json.contains("wrong")) QCOMPARE(r.text, kTagText);
  }

  void aSearchThatFindsNothingMarksTheTrack() {
    auto& s = make();
    QCOMPARE(runTask(s.searchOnline("t", tagQuery())), std::nullopt);  // 404 to every request
    QVERIFY(s.wasNotFoundOnline("t"));
    // The not-found mark lives in the service alone; a fruitless search with the tag's terms
    // writes no record.
    QCOMPARE(store->fileOf("t"), std::nullopt);

    QCOMPARE(
        runTask(s.searchOnline("u", tagQuery(), LyricsSearchDetails{" Real Title ", QString("Real Band")})),
        std::nullopt);
    QVERIFY(s.wasNotFoundOnline("u"));
    // Terms given by the user are saved even when they find nothing, and with their blanks as
    // typed.
    const auto overlay = recordOf("u");
    QVERIFY(overlay && overlay->isOverlay());
    QCOMPARE(overlay->searchDetails, (LyricsSearchDetails{" Real Title ", QString("Real Band")}));
    // Requests carry the trimmed terms, and the last one tried drops the artist and asks for the
    // title alone.
    QCOMPARE(server->requests().back().query, (Query{{"track_name", "Real Title"}}));

    // Lyrics from another source end the not-found state.
    runTask(s.saveUserText("u", "typed"));
    QVERIFY(!s.wasNotFoundOnline("u"));
  }

  void aFoundRecordIsSavedWithTheSavedTerms() {
    auto& s = make();
    // The saved terms differ from the tag's Song and Band, so the request shows which ones were
    // used. The offset of 900 has to disappear, as it was set for other lyrics.
    runTask(store->write(
        "t",
        StoredLyrics::overlay(QDateTime::currentDateTime())
            .copyWith({.offsetMs = 900, .searchDetails = LyricsSearchDetails{"Saved", QString("Terms")}})));
    server->answer(FakeAnswer::json(200, recordJson(42, 200, QString("[00:01]found"), QString("found"))));
    const auto found = runTask(s.searchOnline("t", tagQuery()));
    QCOMPARE(found, LyricsResolution::found("[00:01]found", LyricsSource::online, 0));
    // Saved terms replace title and artist, while the length still comes from the track.
    QCOMPARE(server->requests().front().query,
             (Query{{"artist_name", "Terms"}, {"track_name", "Saved"}, {"duration", "200"}}));
    const auto record = recordOf("t");
    QCOMPARE(record->source, LyricsSource::online);
    QCOMPARE(record->lrclibId, 42);
    QCOMPARE(record->offsetMs, 0);
    QCOMPARE(record->searchDetails, (LyricsSearchDetails{"Saved", QString("Terms")}));
    // The saved record answers, and the count of 0 shows that the tag was never read.
    QCOMPARE(runTask(s.resolveLocal("t", kSong)), *found);
    QCOMPARE(tagReads, 0);
  }

  void anInstrumentalRecordIsStoredAsSuch() {
    auto& s = make();
    // The answer has no lyrics and no duration; the flag alone makes it a result.
    server->answer(FakeAnswer::json(200, R"({"id":5,"trackName":"Song","instrumental":true})"));
    QCOMPARE(runTask(s.searchOnline("t", tagQuery())), LyricsResolution::instrumental());
    QVERIFY(recordOf("t")->isInstrumental);
  }

  void aFailedSearchChangesNothing() {
    auto& s = make();
    // A server error says nothing about whether lyrics exist, so unlike a 404 it throws, sets no
    // mark and does not save the new terms.
    server->answer(FakeAnswer::json(500, "{}"));
    QVERIFY_THROWS_EXCEPTION(
        qlm::LyricsException,
        runTask(s.searchOnline("t", tagQuery(), LyricsSearchDetails{"New", std::nullopt})));
    QVERIFY(!s.wasNotFoundOnline("t"));
    QCOMPARE(store->fileOf("t"), std::nullopt);
  }

  void candidatesUseTheSavedTerms() {
    auto& s = make();
    runTask(store->write("t", StoredLyrics::overlay(QDateTime::currentDateTime())
                                  .copyWith({.searchDetails = LyricsSearchDetails{"Saved", std::nullopt}})));
    server->answer(FakeAnswer::json(200, "[" + recordJson(1, 200, std::nullopt, QString("words")) + "]"));
    QCOMPARE(runTask(s.candidates("t", tagQuery())).size(), 1);
    // Without an artist the title goes out as one free-text query; with an artist, as below, each
    // term has its own field.
    QCOMPARE(server->requests().front().query, (Query{{"q", "Saved"}}));
    // Terms passed in the call go before the saved ones.
    runTask(s.candidates("t", tagQuery(), LyricsSearchDetails{"Given", QString("Artist")}));
    QCOMPARE(server->requests()[1].query, (Query{{"track_name", "Given"}, {"artist_name", "Artist"}}));
  }

  void aVersionOfAnotherLengthLosesItsTiming_data() {
    QTest::addColumn<double>("trackDuration");
    QTest::addColumn<bool>("hasPlain");
    QTest::addColumn<QString>("stored");
    // The chosen version lasts 200 s. A track of 202 s is near enough to keep the stamps, while at
    // 205 s they would run beside the music, so plain text is stored instead.
    QTest::newRow("fits: synced kept") << 202.0 << true << "[00:01.00]a\n[00:02.00]b";
    QTest::newRow("5 s off: plain lyrics") << 205.0 << true << "plain a\nplain b";
    // Without plain lyrics the synced ones are used with their stamps cut off: "[00:01.00]a"
    // becomes "a".
    QTest::newRow("5 s off, synced only: stamps removed") << 205.0 << false << "a\nb";
    // A length of 0 is unknown and cannot contradict the version, so the stamps stay.
    QTest::newRow("no track duration: synced kept") << 0.0 << false << "[00:01.00]a\n[00:02.00]b";
  }
  void aVersionOfAnotherLengthLosesItsTiming() {
    QFETCH(double, trackDuration);
    QFETCH(bool, hasPlain);
    QFETCH(QString, stored);
    qlm::LrclibRecord chosen;
    chosen.id = 77;
    chosen.duration = 200;
    chosen.syncedLyrics = "[00:01.00]a\n[00:02.00]b";
    if (hasPlain) chosen.plainLyrics = "plain a\nplain b";
    auto& s = make();
    QCOMPARE(runTask(s.useRecord("t", chosen, trackDuration)),
             LyricsResolution::found(stored, LyricsSource::online, 0));
    QCOMPARE(recordOf("t")->text, stored);
    QCOMPARE(recordOf("t")->lrclibId, 77);
  }

  void aFailedSaveKeepsCacheMarksAndRecord() {
    auto& s = make();
    // Sets the not-found mark, and the next line fills the cache; both have to survive the failed
    // save.
    runTask(s.searchOnline("t", tagQuery()));
    QCOMPARE(runTask(s.resolveLocal("t", kSong)).text, kTagText);
    // Puts a directory that is not empty where the record's file belongs.
    QVERIFY(QDir().mkpath(store->directory() + "/t.json/blocker"));  // the rename cannot replace it
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, runTask(s.saveUserText("t", "typed")));
    // Mark and cache may change only after the write has succeeded; otherwise the service would
    // show text that is gone after a restart.
    QVERIFY(s.wasNotFoundOnline("t"));
    QCOMPARE(runTask(s.resolveLocal("t", kSong)).text, kTagText);
  }

  // Deleting tracks must not stop halfway because one lyrics record cannot be deleted: that one
  // is logged and the others go.
  void purgeForgetsAndDeletes() {
    auto& s = make();
    runTask(s.saveUserText("a", "words a"));
    runTask(s.saveUserText("c", "words c"));
    // Track d has a mark but no record, so purge has to clear marks even where there is no file to
    // delete.
    runTask(s.searchOnline("d", tagQuery()));
    QVERIFY(s.wasNotFoundOnline("d"));
    // A directory with content cannot be deleted as a file, so the record of b fails. It stands
    // before c in the list, and c must go all the same.
    QVERIFY(QDir().mkpath(store->directory() + "/b.json/blocker"));
    // Also demands the warning: Qt Test fails the test if an expected message does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^lyrics: could not delete the record of b"));
    runTask(s.purge({"a", "b", "none", "c", "d"}));
    QCOMPARE(store->fileOf("a"), std::nullopt);
    QCOMPARE(store->fileOf("c"), std::nullopt);
    QVERIFY(!s.wasNotFoundOnline("d"));
    // The tag is added only now, so "words a" would come back if the purge had left it in the
    // cache.
    tags.insert("/music/a.mp3", "tag of a");
    QCOMPARE(runTask(s.resolveLocal("a", "/music/a.mp3")).text, QString("tag of a"));  // forgotten
  }

  // A resolve that was reading while a save finished does not put its older answer over the
  // saved one.
  void aSlowResolveDoesNotOverwriteANewerSave() {
    // Lets the test decide when the tag read ends: the reader below waits on this promise until
    // finish() is called.
    QPromise<std::optional<QString>> tagRead;
    tagRead.start();
    auto& s = make([&tagRead](QString) -> qlm::Task<std::optional<QString>> {
      QFuture<std::optional<QString>> f = tagRead.future();
      co_return co_await f;
    });
    std::optional<LyricsResolution> slow;
    auto resolving = [&]() -> qlm::Task<> {
      qlm::Task<LyricsResolution> resolve = s.resolveLocal("t", kSong);
      slow = co_await resolve;
    };
    // The resolve starts before the save and is still waiting for the tag when the save completes,
    // so its own answer is the older one.
    auto running = resolving();
    QCOMPARE(runTask(s.saveUserText("t", "typed")), LyricsResolution::found("typed", LyricsSource::user, 0));
    tagRead.addResult(QString("old tag"));
    tagRead.finish();
    // The waiting coroutine goes on from the event loop, which this macro keeps running until slow
    // is set.
    QTRY_VERIFY(slow);
    // The late caller gets the saved text as well, not just the cache.
    QCOMPARE(slow->text, QString("typed"));
    QCOMPARE(runTask(s.resolveLocal("t", kSong)).text, QString("typed"));
  }

  void theProviderNeedsTheStore() {
    qlm::ProviderContainer container;
    // There is no default store, so reading the service without one throws. The failure is not
    // remembered: the read after the override succeeds.
    QVERIFY_THROWS_EXCEPTION(qlm::ProviderMissing, container.read(qlm::lyricsServiceProvider));
    container.override(qlm::lyricsStoreProvider, store);
    qlm::LyricsService& s = container.read(qlm::lyricsServiceProvider);
    // The container builds the service once and hands out the same one, so all readers share its
    // cache and marks.
    QCOMPARE(&container.read(qlm::lyricsServiceProvider), &s);
    QVERIFY(!s.wasNotFoundOnline("t"));
  }
};

// Runs under a QCoreApplication, which needs no display but gives the network requests and waiting
// coroutines their event loop.
QTEST_GUILESS_MAIN(LyricsServiceTest)
#include "lyrics_service_test.moc"
