// The lyrics controller against real parts (store, service, an LRCLIB stand-in on loopback): what
// the panel shows as the queue moves, when the web is asked, how searches end, and what saves do.

#include <QtTest>

#include "core/lyrics/lrclib_client.h"
#include "core/lyrics/lyrics_exception.h"
#include "core/lyrics/stored_lyrics_json.h"
#include "lyrics_rig.h"
#include "support/run_task.h"

using namespace qlm;
using test::FakeAnswer;
using test::lyricsItem;
using test::LyricsRig;
using test::runTask;

namespace {

// Timed text with two lines, at 1 s and 3 s. It serves both as tag content and as a server answer.
const QString kSynced = "[00:01.00]first line\n[00:03.00]second line";

// Builds one lyrics record as the server would send it. Text that is not given leaves its key out
// altogether instead of sending null.
QByteArray recordJson(int id, std::optional<QString> synced, std::optional<QString> plain = {},
                      double duration = 200) {
  QJsonObject o{{"id", id}, {"trackName", "Song"}, {"artistName", "Band"}, {"duration", duration}};
  if (synced) o.insert("syncedLyrics", *synced);
  if (plain) o.insert("plainLyrics", *plain);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace

// Each test builds its own LyricsRig. Time is moved by hand through rig.clock, so pauses and
// timeouts pass without real waiting; QTRY checks and qWait are used where something real, such as
// a loopback request, has to travel.
class LyricsControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutCurrentItemThePanelIsUnavailable() {
    LyricsRig rig;
    QTRY_VERIFY(rig.panelAs<LyricsUnavailable>());
    QVERIFY(!rig.controller->state().trackId);
    QCOMPARE(rig.controller->taggedSummary(), QString());
    QCOMPARE(rig.controller->fileDurationSec(), 0.0);
  }

  void aTrackShowsItsTagLyricsAfterThePause() {
    LyricsRig rig;
    rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a")});
    // Lets queued events run without moving the clock, so the track is already known but its
    // lyrics are not yet read.
    QCoreApplication::processEvents();
    QVERIFY(rig.panelAs<LyricsLoading>());
    QCOMPARE(rig.controller->state().trackId, std::optional<QString>("a"));
    rig.settle();
    const LyricsShowing* showing = rig.panelAs<LyricsShowing>();
    QVERIFY(showing);
    QVERIFY(showing->parsed.synced);
    QCOMPARE(showing->parsed.lines.size(), 2);
    QCOMPARE(showing->text, kSynced);
    QCOMPARE(showing->source, LyricsSource::embedded);
    // Lyrics found in the tag end the lookup, so the server is never asked.
    QVERIFY(rig.server.requests().isEmpty());
  }

  void quickTrackChangesResolveOnlyTheLast() {
    LyricsRig rig;
    const QList<QueueItem> items{lyricsItem("a"), lyricsItem("b"), lyricsItem("c")};
    rig.play(items, 0);
    // Each step of 50 ms is shorter than the pause before reading. Every jump starts the wait
    // anew, so the files of a and b are never opened.
    rig.clock->advance(50);
    rig.queue.jumpTo(1);
    rig.clock->advance(50);
    rig.queue.jumpTo(2);
    rig.settle();
    QCOMPARE(rig.tagReads, QStringList({"/disk/c.mp3"}));
    QCOMPARE(rig.controller->state().trackId, std::optional<QString>("c"));
    QVERIFY(rig.panelAs<LyricsEmpty>());
  }

  void aHiddenPanelReadsNothingUntilShown() {
    LyricsRig rig(/*panelVisible=*/false);
    rig.tags["/disk/b.mp3"] = "plain words";
    rig.play({lyricsItem("a"), lyricsItem("b")}, 0);
    rig.queue.jumpTo(1);
    // Far longer than the pause, to show that it is the hidden panel and not the timer that holds
    // back the reading. The track id still follows the queue.
    rig.clock->advance(1000);
    QTRY_COMPARE(rig.controller->state().trackId, std::optional<QString>("b"));
    QVERIFY(rig.panelAs<LyricsLoading>());
    QVERIFY(rig.tagReads.isEmpty());

    rig.panelVisible->set(true);
    rig.settle();
    QCOMPARE(rig.tagReads, QStringList({"/disk/b.mp3"}));
    // Text without time stamps still counts as lyrics, but as unsynced ones.
    QVERIFY(rig.panelAs<LyricsShowing>() && !rig.panelAs<LyricsShowing>()->parsed.synced);
  }

  void automaticSearchRunsOnceForATrackWithoutLyrics() {
    LyricsRig rig(true, /*autoSearch=*/true);
    rig.play({lyricsItem("a"), lyricsItem("b")}, 0);
    rig.settle();
    // The exact lookup, the search by title and artist, by title alone, then the two version lists.
    QTRY_COMPARE(rig.server.requests().size(), 5);
    // The last answer may still be on its way when the server has counted its request.
    QTRY_VERIFY(rig.panelAs<LyricsEmpty>() && rig.panelAs<LyricsEmpty>()->searchedOnline);
    // An empty list differs from no value: the version lists were fetched and held nothing.
    QTRY_COMPARE(rig.controller->state().candidates,
                 std::optional<QList<LrclibRecord>>(QList<LrclibRecord>{}));

    rig.queue.jumpTo(1);
    rig.settle();
    // Five requests for a and five more for b.
    QTRY_COMPARE(rig.server.requests().size(), 10);
    // Going back to a must find the earlier outcome remembered: the panel says at once that the
    // web was searched, and the count stays at 10.
    rig.queue.jumpTo(0);
    rig.settle();
    QVERIFY(rig.panelAs<LyricsEmpty>() && rig.panelAs<LyricsEmpty>()->searchedOnline);
    QTest::qWait(50);  // no late search goes out
    QCOMPARE(rig.server.requests().size(), 10);
  }

  void automaticSearchLeavesRemovedLyricsAlone() {
    LyricsRig rig(true, true);
    rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a"), lyricsItem("b")}, 0);
    rig.settle();
    // The tag gave a its lyrics, so no search has run yet. Removing them leaves a track without
    // lyrics that must still not be searched, because the user chose that state.
    QVERIFY(runTask(rig.controller->remove()));
    QVERIFY(rig.panelAs<LyricsEmpty>());
    rig.queue.jumpTo(1);
    rig.settle();
    QTRY_COMPARE(rig.server.requests().size(), 5);  // b is searched
    rig.queue.jumpTo(0);
    rig.settle();
    QTest::qWait(50);                           // no late search goes out
    QCOMPARE(rig.server.requests().size(), 5);  // a is not
    // The panel is empty like after a failed search, but searchedOnline stays false since nothing
    // was asked for this track.
    QVERIFY(rig.panelAs<LyricsEmpty>() && !rig.panelAs<LyricsEmpty>()->searchedOnline);
  }

  void aFoundSearchShowsAndStoresTheOnlineLyrics() {
    LyricsRig rig;
    rig.play({lyricsItem("a")});
    rig.settle();
    // Answers are queued before the call and used up in order of the requests. This one meets the
    // exact lookup at /api/get, so the search ends there.
    rig.server.answer(FakeAnswer::json(200, recordJson(42, kSynced)));
    runTask(rig.controller->searchOnline());
    const LyricsShowing* showing = rig.panelAs<LyricsShowing>();
    QVERIFY(showing);
    QCOMPARE(showing->source, LyricsSource::online);
    // The id of the record is stored with the lyrics, here the 42 from the answer.
    QCOMPARE(rig.recordOf("a")->lrclibId, std::optional<qint64>(42));
    QCOMPARE(rig.server.requests().first().path, QByteArray("/api/get"));
  }

  // Every way a search ends leaves the searching state; lyrics on show stay, with a notice.
  void failedSearchesEndInTheFailedStateOrANotice_data() {
    // The error column is compared only in the rows where nothing is shown; with lyrics on show
    // the panel does not enter the failed state, and the notice is checked instead.
    QTest::addColumn<bool>("showing");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("notice");
    QTest::newRow("reset, nothing shown") << false << false << int(LyricsError::offline) << "";
    QTest::newRow("reset, lyrics shown") << true << false << int(LyricsError::offline) << "No Internet";
    QTest::newRow("tls, nothing shown") << false << true << int(LyricsError::server) << "";
    QTest::newRow("tls, lyrics shown") << true << true << int(LyricsError::server) << "Couldn't load lyrics.";
  }
  void failedSearchesEndInTheFailedStateOrANotice() {
    QFETCH(bool, showing);
    QFETCH(bool, tls);
    QFETCH(int, error);
    QFETCH(QString, notice);
    LyricsRig rig;
    if (tls) {
      // Same configuration, but pointed at the server's https address, so that the request fails
      // with the server error instead of the offline one.
      LrclibConfig config = LrclibConfig::fromBuild();
      config.baseUrl = rig.server.httpsUrl();
      auto client =
          std::make_unique<LrclibClient>(std::make_unique<QNetworkAccessManager>(), config, rig.clock);
      // The controller was built on the service that is about to be replaced, so it has to go
      // first. The new one is created only after the new service exists.
      rig.controller.reset();
      rig.service =
          std::make_unique<LyricsService>(rig.store, std::move(client), rig.clock,
                                          [](QString) -> Task<std::optional<QString>> { co_return kSynced; });
      rig.controller = std::make_unique<LyricsController>(
          LyricsControllerDeps{rig.queue, *rig.service, *rig.panelVisible, *rig.autoSearch, rig.notices,
                               *rig.clock, [](const QString& p) { return p; }, [] { return qint64(0); }});
    }
    if (showing) rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a")});
    rig.settle();
    // The service made for the TLS rows reads kSynced for any path, so lyrics show there even when
    // the row asks for none.
    QCOMPARE(bool(rig.panelAs<LyricsShowing>()), showing || tls);
    // Brings the TLS row that wants an empty panel into that state by removing the lyrics first.
    if (tls && !showing) runTask(rig.controller->remove());
    // Qt sends a request once more after a reset: a server that resets both is no network.
    rig.server.answer(FakeAnswer::reset());
    rig.server.answer(FakeAnswer::reset());
    // The task ends normally even though the request failed: searchOnline reports through the
    // panel or a notice, not by an exception.
    runTask(rig.controller->searchOnline());
    if (showing) {
      QVERIFY(rig.panelAs<LyricsShowing>());
      QCOMPARE(rig.noticeTexts, QStringList({notice}));
    } else {
      QVERIFY(rig.panelAs<LyricsFailed>());
      QCOMPARE(int(rig.panelAs<LyricsFailed>()->error), error);
      QVERIFY(rig.noticeTexts.isEmpty());
    }
  }

  void nothingFoundWhileShowingKeepsTheLyricsWithANotice() {
    LyricsRig rig;
    rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a")});
    rig.settle();
    // No answer was queued, and the search ends as nothing found. The lyrics stay on show, and no
    // version list is kept in the state.
    runTask(rig.controller->searchOnline());
    QVERIFY(rig.panelAs<LyricsShowing>());
    QCOMPARE(rig.noticeTexts, QStringList({"No lyrics found"}));
    QVERIFY(!rig.controller->state().candidates);
  }

  void aSearchAnswerForAnEarlierTrackChangesNothing() {
    LyricsRig rig;
    rig.play({lyricsItem("a"), lyricsItem("b")}, 0);
    rig.settle();
    rig.server.answer(FakeAnswer::hang());
    Task<> searching = rig.controller->searchOnline();
    // Waits until the request has reached the server, so that the jump to b really happens in the
    // middle of the search for a.
    QTRY_COMPARE(rig.server.requests().size(), 1);
    rig.queue.jumpTo(1);
    rig.settle();
    QVERIFY(rig.panelAs<LyricsEmpty>());
    rig.clock->advance(10'000);  // the hanging request times out
    // The search for a finishes only now, with b current. Its outcome must not mark b as searched.
    runTask(std::move(searching));
    QVERIFY(rig.panelAs<LyricsEmpty>() && !rig.panelAs<LyricsEmpty>()->searchedOnline);
    QCOMPARE(rig.controller->state().trackId, std::optional<QString>("b"));
  }

  void searchWithTheUsersTerms() {
    LyricsRig rig;
    rig.play({lyricsItem("a")});
    rig.settle();
    const LyricsSearchDetails details{"Other Song", QString("Other Band")};
    // Nothing matches directly: the versions come in and the terms stay with the track.
    rig.server.answer(FakeAnswer::json(404, "{}"));
    rig.server.answer(FakeAnswer::json(200, "[" + recordJson(5, std::nullopt, "words", 150) + "]"));
    // The result is true only if lyrics were found and shown, so a dialog can tell the two
    // outcomes apart.
    QVERIFY(!runTask(rig.controller->searchWith(details)));
    QVERIFY(rig.panelAs<LyricsEmpty>() && rig.panelAs<LyricsEmpty>()->searchedOnline);
    // The versions may arrive after the task itself has ended, hence the wait.
    QTRY_VERIFY(rig.controller->state().candidates.has_value());
    QCOMPARE(rig.recordOf("a")->searchDetails, std::optional(details));
    // The second query item of the first request carries the title, and it must be the user's
    // term, not the one from the tag.
    QCOMPARE(rig.server.requests().first().query.value(1).second, QString("Other Song"));
    // Terms stored with the track take precedence over the ones derived from its tags.
    QCOMPARE(runTask(rig.controller->initialSearchDetails()), details);

    rig.server.answer(FakeAnswer::json(200, recordJson(6, kSynced)));
    QVERIFY(runTask(rig.controller->searchWith(details)));
    QVERIFY(rig.panelAs<LyricsShowing>());

    // Unlike searchOnline, searchWith passes a failure on as an exception, so its caller can show
    // it. The lyrics found just before stay on the panel.
    rig.server.answer(FakeAnswer::json(429, "{}"));
    try {
      runTask(rig.controller->searchWith(details));
      QFAIL("no failure");
    } catch (const LyricsException& e) {
      QCOMPARE(e.kind(), LyricsError::rateLimited);
    }
    QVERIFY(rig.panelAs<LyricsShowing>());
  }

  void initialSearchDetailsComeFromTheTags_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedArtist");
    QTest::newRow("cleaned tag title") << "Song (Official Video)"
                                       << "Band"
                                       << "Song"
                                       << "Band";
    // A placeholder title is replaced by the name of the file, which is "t" for this item, and a
    // placeholder artist is dropped.
    QTest::newRow("placeholder title: the file name") << "Unknown"
                                                      << "Unknown Artist"
                                                      << "t"
                                                      << "";
    QTest::newRow("not split at a dash") << "A - B"
                                         << ""
                                         << "A - B"
                                         << "";
  }
  void initialSearchDetailsComeFromTheTags() {
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedArtist);
    LyricsRig rig;
    // Nothing is playing yet, so the details are blank instead of failing.
    QCOMPARE(runTask(rig.controller->initialSearchDetails()), LyricsSearchDetails{});
    rig.play({lyricsItem("t", title, artist)});
    const LyricsSearchDetails details = runTask(rig.controller->initialSearchDetails());
    QCOMPARE(details.title, expectedTitle);
    // A missing artist and an empty one count as the same here.
    QCOMPARE(details.artist.value_or(""), expectedArtist);
  }

  void savingTextRemovalsAndStaleDialogs() {
    LyricsRig rig;
    rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a"), lyricsItem("b")}, 0);
    rig.settle();
    // Outer blanks are cut before saving. The given id matches the current track, so the save goes
    // through; without an id, as further down, it applies to whatever is current.
    QVERIFY(runTask(rig.controller->saveText("  my words \n", QString("a"))));
    QCOMPARE(rig.panelAs<LyricsShowing>()->text, QString("my words"));
    QCOMPARE(rig.recordOf("a")->text, std::optional<QString>("my words"));

    // Blanks (U+FEFF among them) remove the lyrics, also those of the tag.
    QVERIFY(runTask(rig.controller->saveText(" \t\uFEFF\n")));
    QVERIFY(rig.panelAs<LyricsEmpty>());
    // The removal is stored as a dismissed record. Without one, the next look at the track would
    // bring back the lyrics from its tag.
    QVERIFY(rig.recordOf("a")->isDismissed);

    // A dialog opened for another track saves nothing.
    QVERIFY(!runTask(rig.controller->saveText("other", QString("b"))));
    QVERIFY(!runTask(rig.controller->remove(QString("b"))));
    QVERIFY(rig.recordOf("a")->isDismissed);
    QVERIFY(!rig.recordOf("b"));
  }

  void aFailedSaveGivesANoticeAndKeepsTheState() {
    LyricsRig rig;
    rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a")});
    rig.settle();
    const LyricsViewState before = rig.controller->state();
    // Puts a plain file where the store's directory was, so that any write below it must fail.
    QVERIFY(QDir(rig.store->directory()).removeRecursively());
    QFile blocker(rig.store->directory());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY(!runTask(rig.controller->saveText("words")));
    QVERIFY(!runTask(rig.controller->setOffset(500)));
    QCOMPARE(rig.noticeTexts, QStringList({"Couldn't save lyrics.", "Couldn't save lyrics."}));
    // Neither the new text nor the offset may show, as the panel would otherwise display something
    // that was never stored.
    QCOMPARE(rig.controller->state(), before);
  }

  void offsetsAreNudgedAndKeptWithinThirtySeconds() {
    LyricsRig rig;
    rig.tags["/disk/a.mp3"] = kSynced;
    rig.play({lyricsItem("a")});
    rig.settle();
    QVERIFY(runTask(rig.controller->setOffset(29'800)));
    QCOMPARE(rig.panelAs<LyricsShowing>()->offsetMs, 29'800);
    // 29,800 + 500 would be 30,300 ms, which is cut to 30,000. The next nudge starts from the cut
    // value, so -500 gives 29,500.
    QVERIFY(runTask(rig.controller->nudgeOffset(500)));
    QCOMPARE(rig.panelAs<LyricsShowing>()->offsetMs, 30'000);
    QCOMPARE(rig.recordOf("a")->offsetMs, 30'000);
    // Only the timing was changed, so the record lies over the lyrics of the tag rather than
    // replacing them.
    QVERIFY(rig.recordOf("a")->isOverlay());
    QVERIFY(runTask(rig.controller->nudgeOffset(-500)));
    QCOMPARE(rig.panelAs<LyricsShowing>()->offsetMs, 29'500);
  }

  void aChosenVersionOfAnotherLengthIsStoredWithoutTiming() {
    LyricsRig rig;
    rig.play({lyricsItem("a")});
    rig.settle();
    // The engine reports 210 s while the chosen record is made for 200 s. With 10 s between them
    // the time stamps would not fit the file, so only the bare lines are kept.
    rig.engineDurationMs = 210'000;
    QCOMPARE(rig.controller->fileDurationSec(), 210.0);
    LrclibRecord record;
    record.id = 9;
    record.duration = 200;
    record.syncedLyrics = kSynced;
    QVERIFY(runTask(rig.controller->useRecord(record, QString("a"))));
    QCOMPARE(rig.panelAs<LyricsShowing>()->text, QString("first line\nsecond line"));
    QVERIFY(!rig.panelAs<LyricsShowing>()->parsed.synced);
  }

  void taggedSummary_data() {
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("summary");
    // A placeholder artist is left out together with its separator.
    QTest::newRow("placeholder artist") << "Unknown"
                                        << "Song";
    QTest::newRow("artist") << "Band"
                            << "Song · Band";
  }
  void taggedSummary() {
    QFETCH(QString, artist);
    QFETCH(QString, summary);
    LyricsRig rig;
    rig.play({lyricsItem("a", "Song", artist, 95'500)});
    QCOMPARE(rig.controller->taggedSummary(), summary);
    // The engine's duration was not set here, so the length comes from the item: 95,500 ms are
    // 95.5 s.
    QCOMPARE(rig.controller->fileDurationSec(), 95.5);
  }

  void aRecordOfWrongTypesCountsAsNone() {
    LyricsRig rig;
    rig.tags["/disk/a.mp3"] = kSynced;
    // Written under the track's id before it is played, so the store finds this file on the first
    // lookup.
    QFile file(rig.store->directory() + "/a.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Valid JSON whose fields have the wrong types: a number as text and a string as the flag. The
    // whole record is ignored, so the tag's lyrics show and not a half-read entry.
    file.write(R"({"source":"user","text":42,"isDismissed":"yes"})");
    file.close();
    rig.play({lyricsItem("a")});
    rig.settle();
    QVERIFY(rig.panelAs<LyricsShowing>());
    QCOMPARE(rig.panelAs<LyricsShowing>()->source, LyricsSource::embedded);
  }
};

QTEST_GUILESS_MAIN(LyricsControllerTest)
#include "lyrics_controller_test.moc"
