/*
 * Checks two helpers that split work on a list: the parts of inParallelParts must together visit
 * each index exactly once, and parallelSort must give what std::sort gives. The first is tried at
 * lengths just below and at kParallelFrom, as well as at the extremes of none and one.
 */
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <vector>

#include "core/utils/parallel_parts.h"

class ParallelPartsTest : public QObject {
  Q_OBJECT
 private slots:
  void thePartsCoverTheListOnce_data() {
    QTest::addColumn<qsizetype>("n");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("one") << qsizetype(1);
    QTest::newRow("just below the parallel size") << qlm::kParallelFrom - 1;
    QTest::newRow("the parallel size") << qlm::kParallelFrom;
    QTest::newRow("not a multiple of the parts") << qsizetype(100003);
  }
  void thePartsCoverTheListOnce() {
    QFETCH(qsizetype, n);
    // Parts may run at the same time, so the counters are atomic. A gap between parts would leave
    // a 0, an overlap a 2.
    std::vector<std::atomic<int>> visits(static_cast<size_t>(n));
    const std::vector<qsizetype> bounds = qlm::inParallelParts(n, [&](qsizetype begin, qsizetype end) {
      for (qsizetype i = begin; i < end; ++i) ++visits[size_t(i)];
    });
    // An empty list must still give a bound, since front() and back() are read for n = 0 too.
    QCOMPARE(bounds.front(), qsizetype(0));
    QCOMPARE(bounds.back(), n);
    QVERIFY(std::is_sorted(bounds.begin(), bounds.end()));
    QVERIFY(std::all_of(visits.begin(), visits.end(), [](const std::atomic<int>& v) { return v == 1; }));
  }

  void aLongSortGivesWhatOneSortGives_data() {
    QTest::addColumn<qsizetype>("n");
    QTest::newRow("short, on this thread") << qsizetype(1000);
    QTest::newRow("long, in parts") << qsizetype(100003);
  }
  void aLongSortGivesWhatOneSortGives() {
    QFETCH(qsizetype, n);
    // Many equal keys, told apart by position, as the track lists order equal titles.
    std::mt19937 random(7);
    std::vector<int> keys(static_cast<size_t>(n));
    for (int& key : keys) key = int(random() % 500);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Ties fall back to the position, so exactly one order is correct and the two results can be
    // compared element by element.
    const auto less = [&keys](int a, int b) { return keys[a] < keys[b] || (keys[a] == keys[b] && a < b); };
    std::vector<int> expected = order;
    std::sort(expected.begin(), expected.end(), less);
    std::shuffle(order.begin(), order.end(), random);
    qlm::parallelSort(order.begin(), n, less);
    QVERIFY(order == expected);
  }
};

QTEST_GUILESS_MAIN(ParallelPartsTest)
#include "parallel_parts_test.moc"
