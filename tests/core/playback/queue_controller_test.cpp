/*
 * Drives the play queue's controller through its public calls and compares the item each call
 * returns with the state it leaves behind. Queues are written as strings of letters and read back
 * as such strings, so an order shows as "BCA" and a missing item as "-". Several tests switch
 * shuffle on and off again, because the controller keeps the given order beside the played one and
 * an edit may have to reach both. Random generators get fixed seeds wherever a test shuffles, so a
 * run can be repeated exactly.
 */
#include <QSignalSpy>
#include <QtTest>

#include "core/playback/queue_controller.h"

using qlm::QueueController;
using qlm::QueueItem;
using qlm::RepeatMode;

namespace {

// One item per letter: "ABC" gives items with ids "A", "B", "C".
QList<QueueItem> items(const QString& letters) {
  // The same letter gives an equal item in every field, so "ABA" is a queue with a true duplicate.
  QList<QueueItem> list;
  for (QChar c : letters)
    list << QueueItem{QString(c), "/songs/" + QString(c) + ".mp3", "Title " + QString(c), "", "", 1000, ""};
  return list;
}

QString ids(const QList<QueueItem>& list) {
  QString s;
  for (const auto& i : list) s += i.id();
  return s;
}

QString idOf(const std::optional<QueueItem>& item) { return item ? item->id() : QStringLiteral("-"); }

// A controller playing `letters` as a context at `current`.
std::unique_ptr<QueueController> playing(const QString& letters, int current,
                                         RepeatMode repeat = RepeatMode::off) {
  // Shuffle is passed as false, so the letters stay in the given order and `current` is a plain
  // index into them.
  auto q = std::make_unique<QueueController>(QRandomGenerator(7));
  q->setQueue(items(letters), false, current);
  q->setRepeat(repeat);
  return q;
}

}  // namespace

// Each slot builds its own controllers, so no queue state passes from one test to another. A slot
// ending in _data fills the rows for the slot of the same name without that ending.
class QueueControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void movesUnderEveryRepeatMode_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<RepeatMode>("repeat");
    QTest::addColumn<QString>("autoNext");  // item, or "-" for none
    QTest::addColumn<QString>("userNext");
    QTest::addColumn<QString>("peek");
    QTest::addColumn<QString>("previous");
    QTest::newRow("middle, off") << 1 << RepeatMode::off << "C"
                                 << "C"
                                 << "C"
                                 << "A";
    // The end of a song obeys the repeat mode, so here it finds nothing, while a user's next wraps
    // round from C to A even with repeat off.
    QTest::newRow("last, off") << 2 << RepeatMode::off << "-"
                               << "A"
                               << "-"
                               << "B";
    QTest::newRow("last, all") << 2 << RepeatMode::all << "A"
                               << "A"
                               << "A"
                               << "B";
    // Repeat one holds only for the automatic move, which gives B again; a user's next still goes
    // on to C.
    QTest::newRow("middle, one") << 1 << RepeatMode::one << "B"
                                 << "C"
                                 << "B"
                                 << "A";
    QTest::newRow("last, one") << 2 << RepeatMode::one << "C"
                               << "A"
                               << "C"
                               << "B";
    QTest::newRow("first wraps back") << 0 << RepeatMode::off << "B"
                                      << "B"
                                      << "B"
                                      << "C";
  }
  void movesUnderEveryRepeatMode() {
    QFETCH(int, current);
    QFETCH(RepeatMode, repeat);
    QFETCH(QString, autoNext);
    QFETCH(QString, userNext);
    QFETCH(QString, peek);
    QFETCH(QString, previous);
    // Each move gets a fresh controller, because next and previous change the current item and
    // would shift the start of the following check.
    QCOMPARE(idOf(playing("ABC", current, repeat)->peekNext()), peek);
    auto a = playing("ABC", current, repeat);
    QCOMPARE(idOf(a->next(false)), autoNext);
    if (autoNext == "-") QCOMPARE(a->state().currentIndex, current);  // stays on the last item
    QCOMPARE(idOf(playing("ABC", current, repeat)->next(true)), userNext);
    QCOMPARE(idOf(playing("ABC", current, repeat)->previous()), previous);
  }

  // Whoever keeps the queue's items (the queue panel, the saved session) keeps sharing them
  // across changes of song: a copy of a long queue at every change would also make the session
  // compare and write all its ids again.
  void aChangeOfSongKeepsTheItemsShared() {
    auto q = playing("ABCDE", 1, RepeatMode::all);
    // QList shares its storage between copies until one of them is written to. This copy makes any
    // later write inside the controller visible as a detach, even one that leaves equal contents.
    const QList<QueueItem> kept = q->state().items;
    QCOMPARE(idOf(q->next(false)), QString("C"));
    QCOMPARE(idOf(q->previous()), QString("B"));
    // Index 4 is the last item, E, so the user's next that follows has to wrap to A at index 0.
    QCOMPARE(idOf(q->jumpTo(4)), QString("E"));
    QCOMPARE(idOf(q->next(true)), QString("A"));
    QVERIFY(q->state().items.isSharedWith(kept));
    QCOMPARE(q->state().currentIndex, 0);
  }

  void emptyQueueGivesNothing() {
    QueueController q;
    QCOMPARE(idOf(q.next(true)), QString("-"));
    QCOMPARE(idOf(q.previous()), QString("-"));
    QCOMPARE(idOf(q.peekNext()), QString("-"));
    // Index 0 is already out of range in an empty queue, so the jump gives no item.
    QCOMPARE(idOf(q.jumpTo(0)), QString("-"));
  }

  void shuffleKeepsTheStartItemFirstAndLeavesToTheGivenOrder() {
    QueueController q(QRandomGenerator(42));
    // The start index counts in the given order: 3 means D, which shuffling moves to the front, so
    // the current index becomes 0.
    q.setQueue(items("ABCDE"), true, 3);
    QCOMPARE(q.state().currentIndex, 0);
    QCOMPARE(q.state().items.first().id(), QString("D"));
    // Sorting the letters checks that none was lost or doubled without tying the test to the order
    // this seed gives.
    QString sorted = ids(q.state().items);
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, QString("ABCDE"));
    q.next(true);
    // The id is kept rather than the index, since the same item has another index once the given
    // order is back.
    const QString now = q.state().current()->id();
    q.toggleShuffle();
    QCOMPARE(ids(q.state().items), QString("ABCDE"));
    QCOMPARE(q.state().current()->id(), now);
    QVERIFY(!q.state().shuffleEnabled);
  }

  void shuffleIsEvenlyRandom() {
    // Over many draws every item other than the first lands in every later place.
    QueueController q(QRandomGenerator(1));
    // With A held first, B, C and D can follow in 3 x 2 x 1 = 6 orders, and the set must end up
    // holding all of them. The controller is made outside the loop so that its generator runs on;
    // a new one with the same seed would repeat one order 200 times.
    QSet<QString> orders;
    for (int i = 0; i < 200; ++i) {
      q.setQueue(items("ABCD"), true, 0);
      QCOMPARE(q.state().items.first().id(), QString("A"));
      orders.insert(ids(q.state().items));
    }
    QCOMPARE(orders.size(), 6);
  }

  void playerShuffleCarriesOverButAListsShuffleButtonDoesNot() {
    QueueController q(QRandomGenerator(3));
    // No value for shuffle leaves the choice to the controller, which keeps it on only if it was
    // switched on by toggleShuffle.
    q.setQueue(items("ABCDEFGH"), std::nullopt, 0);
    q.toggleShuffle();  // the player's control
    q.setQueue(items("ABCDEFGH"), std::nullopt, 0);
    QVERIFY(q.state().shuffleEnabled);
    QVERIFY(q.state().shuffleFromPlayer);

    QueueController list(QRandomGenerator(3));
    list.setQueue(items("ABCDEFGH"), true, 0);  // a list's shuffle button
    QVERIFY(!list.state().shuffleFromPlayer);
    // The earlier shuffle came from an explicit true, so it ends with that list: the order is as
    // given and index 2 is C.
    list.setQueue(items("ABCDEFGH"), std::nullopt, 2);
    QVERIFY(!list.state().shuffleEnabled);
    QCOMPARE(ids(list.state().items), QString("ABCDEFGH"));
    QCOMPARE(list.state().currentIndex, 2);
  }

  // The target is the index the item has after the move. Moving 0 to 2 in "ABC" takes A out,
  // leaving "BC", and puts it at 2, giving "BCA"; B, current at 1, is then at 0. A target of 99
  // means the end, and a source outside the list changes nothing.
  void reorderKeepsTheCurrentItem_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("newCurrent");
    QTest::newRow("before current to after") << 1 << 0 << 2 << "BCA" << 0;
    QTest::newRow("the current one") << 0 << 0 << 2 << "BCA" << 2;
    QTest::newRow("after current to before") << 1 << 2 << 0 << "CAB" << 2;
    QTest::newRow("target clamped") << 0 << 1 << 99 << "ACB" << 0;
    QTest::newRow("invalid source") << 1 << 5 << 0 << "ABC" << 1;
  }
  void reorderKeepsTheCurrentItem() {
    QFETCH(int, current);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    QFETCH(int, newCurrent);
    auto q = playing("ABC", current);
    q->reorder(from, to);
    QCOMPARE(ids(q->state().items), order);
    QCOMPARE(q->state().currentIndex, newCurrent);
    // A reorder changes only the played order; the given order stays as it was, even with shuffle
    // off.
    QCOMPARE(ids(q->unshuffledOrder()), QString("ABC"));
  }

  void removeAtMovesOnFromTheRemovedCurrentItem() {
    auto q = playing("ABC", 2);
    // The result is the item that takes over when the current one is removed: C was last, so B
    // does. Removing A afterwards leaves B current and returns nothing, but its index drops from 1
    // to 0.
    QCOMPARE(idOf(q->removeAt(2)), QString("B"));
    QCOMPARE(q->state().currentIndex, 1);
    QCOMPARE(idOf(q->removeAt(0)), QString("-"));
    QCOMPARE(q->state().currentIndex, 0);
    QCOMPARE(idOf(q->removeAt(7)), QString("-"));

    QueueController single;
    single.addLast(items("A"));
    QCOMPARE(idOf(single.removeAt(0)), QString("-"));
    QCOMPARE(single.state().currentIndex, -1);
    // Removing the last item leaves the controller in queue mode, with -1 for no current item.
    QVERIFY(single.state().inQueueMode);
  }

  void removingOneCopyOfADuplicateKeepsTheOther() {
    QueueController q(QRandomGenerator(5));
    q.setQueue(items("ABAC"), false, 0);
    q.toggleShuffle();
    // Equal items cannot be told apart by value, so the last match of the first item is its other
    // copy when the first is an A.
    const int secondA = q.state().items.lastIndexOf(q.state().items.first());
    q.removeAt(secondA > 0 ? secondA : 0);
    // Going back to the given order shows whether the removal took exactly one A from that list
    // too.
    q.toggleShuffle();
    QCOMPARE(ids(q.state().items).count('A'), 1);
    QCOMPARE(ids(q.state().items).size(), 3);
  }

  void removeAllPicksTheNextRemainingItem() {
    auto q = playing("ABCDE", 2);
    // Nothing remains after C, so the current item falls back to B, the nearest one before it, and
    // not to the start.
    q->removeAll({"C", "D", "E"});
    QCOMPARE(ids(q->state().items), QString("AB"));
    QCOMPARE(q->state().current()->id(), QString("B"));

    auto kept = playing("ABCDE", 2);
    kept->removeAll({"A"});
    QCOMPARE(kept->state().currentIndex, 1);
    QCOMPARE(kept->state().current()->id(), QString("C"));

    auto all = playing("AB", 1);
    all->removeAll({"A", "B"});
    QCOMPARE(all->state().currentIndex, -1);
  }

  void addNextBuildsAQueueAfterTheCurrentItem() {
    auto q = playing("ABCDEFGHIJ", 4);
    // Adding to a playing context drops the rest of it: only the current E stays, with X behind
    // it.
    QVERIFY(q->addNext(items("X").first()));
    QCOMPARE(ids(q->state().items), QString("EX"));
    QVERIFY(q->state().inQueueMode);
    QCOMPARE(q->state().repeatMode, RepeatMode::off);
    QVERIFY(!q->addNext(items("E").first()));  // the current track
    QCOMPARE(q->addLast(items("YZ")), 2);
    QVERIFY(q->addNext(items("Z").first()));  // moves the queued Z up
    QCOMPARE(ids(q->state().items), QString("EZXY"));
    QCOMPARE(q->state().currentIndex, 0);
    // The spy starts after the earlier edits, so it counts only the last call, which adds nothing
    // as X and Y are already queued.
    QSignalSpy changed(q.get(), &QueueController::stateChanged);
    QCOMPARE(q->addLast(items("XY")), 0);
    QCOMPARE(changed.size(), 0);
  }

  void addNextWithoutACurrentItemStillAddsIt() {
    QueueController q;
    q.addLast(items("A"));
    q.removeAt(0);
    q.addLast(items("BC"));  // queue mode, items, but no current item
    QCOMPARE(q.state().currentIndex, -1);
    // With no current item to go behind, D goes to the front.
    QVERIFY(q.addNext(items("D").first()));
    QCOMPARE(ids(q.state().items), QString("DBC"));
  }

  void clearingKeepsOrDropsTheCurrentItem() {
    auto q = playing("ABC", 1);
    q->clearKeepingCurrent();
    QCOMPARE(ids(q->state().items), QString("B"));
    QCOMPARE(q->state().currentIndex, 0);
    q->clear();
    QVERIFY(q->state().isEmpty());
    QCOMPARE(q->state().currentIndex, -1);
  }

  void durationUpdatesReachBothOrders() {
    QueueController q(QRandomGenerator(9));
    q.setQueue(items("ABA"), true, 0);
    QSignalSpy changed(&q, &QueueController::stateChanged);
    q.updateDuration("Z", 5);
    QCOMPARE(changed.size(), 0);
    // Both copies of A take the new duration, yet the state is announced once.
    q.updateDuration("A", 4242);
    QCOMPARE(changed.size(), 1);
    for (const auto& i : q.state().items)
      if (i.id() == "A") QCOMPARE(i.durationMs(), qint64(4242));
    q.toggleShuffle();
    QCOMPARE(q.state().items.first().durationMs(), qint64(4242));
  }

  void restoreSessionClampsAndKeepsTheSavedOrder() {
    QueueController q;
    // Index 7 is past the three items and becomes 2, the last one.
    q.restoreSession(items("CAB"), {7, true, RepeatMode::all, false, true});
    QCOMPARE(q.state().currentIndex, 2);
    QVERIFY(q.state().inQueueMode);
    QCOMPARE(q.state().repeatMode, RepeatMode::all);
    QVERIFY(!q.state().shuffleFromPlayer);  // only with shuffle on
    q.restoreSession(items("CAB"), {1, false, RepeatMode::off, true, true});
    // A restored session has only the saved order, so leaving shuffle keeps "CAB" and the current
    // index.
    q.toggleShuffle();
    QCOMPARE(ids(q.state().items), QString("CAB"));
    QCOMPARE(q.state().currentIndex, 1);
  }
};

QTEST_GUILESS_MAIN(QueueControllerTest)
#include "queue_controller_test.moc"
