// Saving and restoring the playback session through the preference store and writer.

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <functional>

#include "playback_rig.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using qlm::Micros;
using qlm::test::runTask;

namespace {

// A missing or unparsable state gives an empty object, whose keys then read as 0, false or an
// empty string.
QJsonObject savedState(qlm::test::PlaybackRig& rig) {
  return QJsonDocument::fromJson(rig.store->getString("last_session_state").value_or("").toUtf8()).object();
}

void saveSession(qlm::test::PlaybackRig& rig, const QStringList& ids, const QJsonObject& state) {
  runTask(rig.store->setStringList("last_session_ids", ids));
  runTask(rig.store->setString("last_session_state", QString::fromUtf8(QJsonDocument(state).toJson())));
}

}  // namespace

// Every case builds its own rig, so none sees another's library, queue or preferences. Restoring
// cases put the tracks and preferences in place first, then run a session's restore and check the
// queue and what the fake player was asked to open.
class PlaybackSessionTest : public QObject {
  Q_OBJECT
 private slots:
  void queueChangesAreSaved() {
    qlm::test::PlaybackRig rig;
    const auto list = rig.addTracks("ABC");
    // The test calls no save here: the rig's session follows the queue, so the change itself leads
    // to the write. Index 1 of A, C is C.
    rig.queue.setQueue({qlm::queueItemFromTrack(list[0]), qlm::queueItemFromTrack(list[2])}, std::nullopt, 1);
    // New ids are written at once, with the index into them.
    QCOMPARE(rig.store->getStringList("last_session_ids"), QStringList({"A", "C"}));
    QCOMPARE(savedState(rig)["index"].toInt(), 1);
    QVERIFY(!rig.writer->hasPending());
    rig.queue.setRepeat(qlm::RepeatMode::all);
    // Only whole seconds are kept: 83.9 s is stored as 83.
    rig.session->savePosition("C", Micros{83'900'000});
    QCOMPARE(savedState(rig)["repeat"].toInt(), 0);  // gathered by the writer
    // This only moves the fake clock past the writer's delay, so the check below polls until the
    // new state has reached the store.
    rig.flushPrefs();
    QTRY_COMPARE(savedState(rig)["repeat"].toInt(), 1);
    const QJsonObject state = savedState(rig);
    QCOMPARE(state["index"].toInt(), 1);
    QCOMPARE(state["repeat"].toInt(), 1);
    QCOMPARE(state["posTrack"].toString(), QString("C"));
    QCOMPARE(state["posSeconds"].toDouble(), 83.0);
    QCOMPARE(state["shuffle"].toBool(), false);
    QVERIFY(state.contains("inQueueMode"));
    QVERIFY(state.contains("shuffleFromPlayer"));
    // A change that leaves ids and flags as they are writes nothing.
    rig.queue.updateDuration("A", 1234);
    QVERIFY(!rig.writer->hasPending());
  }

  // Moving through the queue keeps its list of items, which is not looked at again; every change
  // of the items saves their new order.
  void everyNewOrderOfTheItemsIsSaved() {
    qlm::test::PlaybackRig rig;
    QList<qlm::QueueItem> items;
    for (const qlm::Track& track : rig.addTracks("ABCD")) items << qlm::queueItemFromTrack(track);
    rig.queue.setQueue(items, false, 0);
    // The changes run in turn on one queue, each starting from the order the one before left.
    // Some, such as the repeat mode, leave the items alone, and the saved list must then still
    // match.
    const std::vector<std::function<void()>> changes{
        [&] { (void)rig.queue.next(true); },
        [&] { rig.queue.reorder(0, 3); },
        [&] { rig.queue.setRepeat(qlm::RepeatMode::all); },
        [&] { (void)rig.queue.removeAt(1); },
        [&] { rig.queue.toggleShuffle(); },
        [&] { rig.queue.toggleShuffle(); },
        [&] { rig.queue.clearKeepingCurrent(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
      changes[i]();
      QStringList ids;
      for (const qlm::QueueItem& item : rig.queue.state().items) ids << item.id();
      // Compared without moving the clock, so the ids must be in the store as soon as the change
      // returns. The step's number labels a failure.
      QVERIFY2(rig.store->getStringList("last_session_ids") == ids, qPrintable(QString::number(i)));
    }
  }

  void restoreOpensTheCurrentItemPausedAtItsPosition_data() {
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QString>("current");
    QTest::addColumn<qint64>("startAtSeconds");  // -1: from the start
    QTest::addColumn<int>("repeat");
    // Three ids are saved, so index 7 becomes 2, which is C, and repeat 5 becomes 2, the highest
    // mode.
    QTest::newRow("index clamped, repeat clamped")
        << QJsonObject{{"index", 7}, {"repeat", 5}, {"posTrack", "C"}, {"posSeconds", 83.0}} << "C"
        << qint64(83) << 2;
    QTest::newRow("1 s starts from the beginning")
        << QJsonObject{{"index", 0}, {"posTrack", "A"}, {"posSeconds", 1.0}} << "A" << qint64(-1) << 0;
    QTest::newRow("1.5 s rounds to 2")
        << QJsonObject{{"index", 0}, {"posTrack", "A"}, {"posSeconds", 1.5}} << "A" << qint64(2) << 0;
    // Index 1 is B but the 50 s belong to A, so B opens from its start.
    QTest::newRow("position of another track ignored")
        << QJsonObject{{"index", 1}, {"posTrack", "A"}, {"posSeconds", 50}} << "B" << qint64(-1) << 0;
    // Nothing is converted: the string "2" does not count as index 2, so the queue opens at 0,
    // which is A. Likewise the number 1 does not switch shuffle on.
    QTest::newRow("values of another type are missing")
        << QJsonObject{{"index", "2"}, {"repeat", "one"}, {"shuffle", 1}} << "A" << qint64(-1) << 0;
  }
  void restoreOpensTheCurrentItemPausedAtItsPosition() {
    QFETCH(QJsonObject, state);
    QFETCH(QString, current);
    QFETCH(qint64, startAtSeconds);
    QFETCH(int, repeat);
    qlm::test::PlaybackRig rig;
    rig.addTracks("ABC");
    saveSession(rig, {"A", "B", "C"}, state);
    // A second session on the rig's queue and player does the restoring, after the preferences
    // have been saved.
    qlm::PlaybackSession session(rig.queue, *rig.store, *rig.writer, *rig.tracks, rig.player, rig.trackFile);
    runTask(session.restore());
    QCOMPARE(rig.queue.state().current()->id(), current);
    QCOMPARE(int(rig.queue.state().repeatMode), repeat);
    QVERIFY(!rig.queue.state().shuffleEnabled);
    QCOMPARE(rig.player.opened.size(), 1);
    QVERIFY(!rig.player.opened.first().play);
    QCOMPARE(rig.player.opened.first().path, "/disk/songs/" + current + ".mp3");
    const auto startAt = rig.player.opened.first().startAt;
    // Whole seconds from microseconds: 83,000,000 gives 83. An open without a start position gives
    // -1, as in the table.
    QCOMPARE(startAt ? startAt->count() / 1'000'000 : -1, startAtSeconds);
  }

  // One id the library lacks, here B, drops the whole queue: A and C are not restored without it.
  void aSavedQueueWithADeletedTrackIsNotRestored() {
    qlm::test::PlaybackRig rig;
    rig.addTracks("AC");
    saveSession(rig, {"A", "B", "C"}, {{"index", 0}});
    runTask(rig.session->restore());
    QVERIFY(rig.queue.state().isEmpty());
    QVERIFY(rig.player.opened.isEmpty());
  }

  // At start-up the library is still being read into memory when the session is restored: the
  // restore waits for it and gives the queue that was saved, a track whose file is missing included.
  void restoreWhileTheLibraryLoadsGivesTheSavedQueue() {
    qlm::test::PlaybackRig rig;
    rig.addTracks("ABC");
    rig.tracks->markMissing("B");
    saveSession(rig, {"C", "B", "A"}, {{"index", 1}, {"shuffle", true}});
    // Opens the rig's own database file a second time, with its tracks read in the background, so
    // this repository starts out empty while the rig's is already filled.
    qlm::LibraryDatabase loading(qlm::appRealmConfig(rig.db->connection().path()),
                                 qlm::TrackLoading::inBackground);
    qlm::TrackRepository tracks(loading);
    qlm::PlaybackSession session(rig.queue, *rig.store, *rig.writer, tracks, rig.player, rig.trackFile);
    // Guards the test itself: if the tracks were already loaded, the restore would have nothing to
    // wait for.
    QVERIFY(!tracks.tracksLoaded());
    runTask(session.restore());
    QList<qlm::QueueItem> expected;
    // The expected items come from the rig's loaded repository, in the saved order C, B, A. Index
    // 1 is therefore B, the track marked missing, and it is still opened.
    for (const QString& id : QStringList{"C", "B", "A"}) expected << qlm::queueItemFromTrack(rig.track(id));
    QCOMPARE(rig.queue.state().items, expected);
    QCOMPARE(rig.queue.state().currentIndex, 1);
    QVERIFY(rig.queue.state().shuffleEnabled);
    QCOMPARE(rig.player.opened.size(), 1);
    QCOMPARE(rig.player.opened.first().path, QString("/disk/songs/B.mp3"));
  }

  // The ids have a key of their own, so an unreadable state loses only the position and flags: the
  // queue comes back at index 0.
  void corruptStateCountsAsEmpty() {
    qlm::test::PlaybackRig rig;
    rig.addTracks("AB");
    runTask(rig.store->setStringList("last_session_ids", {"A", "B"}));
    runTask(rig.store->setString("last_session_state", "{not json"));
    runTask(rig.session->restore());
    QCOMPARE(rig.queue.state().currentIndex, 0);
    rig.flushPrefs();
    QTRY_COMPARE(savedState(rig)["index"].toInt(), 0);
  }

  void legacyKeysAreReadAndRemovedAfterTheFirstWrite() {
    qlm::test::PlaybackRig rig;
    rig.addTracks("ABC");
    runTask(rig.store->setStringList("last_session_ids", {"A", "B", "C"}));
    // One key per value, where the state otherwise is a single JSON text. Index 2 and the
    // position's track both name C, so the 30 s apply.
    runTask(rig.store->setMany({{"last_session_index", qint64(2)},
                                {"last_session_pos_track", QString("C")},
                                {"last_session_pos_seconds", 30.0},
                                {"last_session_shuffle", true},
                                {"last_session_shuffle_from_player", true},
                                {"last_session_in_queue_mode", true},
                                {"last_session_repeat", qint64(1)}}));
    runTask(rig.session->restore());
    QCOMPARE(rig.queue.state().current()->id(), QString("C"));
    QVERIFY(rig.queue.state().shuffleEnabled && rig.queue.state().shuffleFromPlayer);
    QVERIFY(rig.queue.state().inQueueMode);
    QCOMPARE(rig.queue.state().repeatMode, qlm::RepeatMode::all);
    QCOMPARE(*rig.player.opened.first().startAt, Micros{30s});
    QTRY_VERIFY(!rig.store->contains("last_session_index"));
    // Not polled: once the index key is gone, the others must be gone too.
    for (const char* key :
         {"last_session_pos_track", "last_session_pos_seconds", "last_session_shuffle",
          "last_session_shuffle_from_player", "last_session_in_queue_mode", "last_session_repeat"})
      QVERIFY2(!rig.store->contains(key), key);
    // The position read from the old keys must also end up in the JSON state, or it would be lost
    // with them.
    rig.flushPrefs();
    QTRY_COMPARE(savedState(rig)["posSeconds"].toDouble(), 30.0);
  }

  void nothingSavedRestoresNothing() {
    qlm::test::PlaybackRig rig;
    runTask(rig.session->restore());
    QVERIFY(rig.queue.state().isEmpty());
    QVERIFY(rig.player.opened.isEmpty());
  }
};

// Runs the cases under a QCoreApplication, which gives the polling checks an event loop without
// needing a display.
QTEST_GUILESS_MAIN(PlaybackSessionTest)
#include "playback_session_test.moc"
