// The blocks of a live list against a plain sorted vector: every insert and removal, across block
// splits and emptied blocks, keeps the same order, and a snapshot taken before changes keeps
// showing the list as it was (its blocks are copied before they change, never changed under it).

#include <QtTest>

#include <algorithm>
#include <random>

#include "core/db/track_blocks.h"

using namespace qlm;

namespace {

CachedTrack entry(int key, qint64 rowId) {
  auto track = std::make_shared<Track>();
  track->id = QString::number(rowId);
  track->title = QString::number(key).rightJustified(6, '0');
  return CachedTrack{track, rowId};
}

bool before(const CachedTrack& a, const CachedTrack& b) {
  if (a.track->title != b.track->title) return a.track->title < b.track->title;
  return a.rowId < b.rowId;
}

QStringList idsOf(const TrackSnapshot& snapshot) {
  QStringList ids;
  for (const TrackPtr& track : snapshot) ids << track->id;
  return ids;
}

QStringList idsOf(const std::vector<CachedTrack>& entries) {
  QStringList ids;
  for (const CachedTrack& e : entries) ids << e.track->id;
  return ids;
}

}  // namespace

class TrackBlocksTest : public QObject {
  Q_OBJECT
 private slots:
  void followsAPlainSortedListThroughRandomChanges() {
    std::mt19937 random(11);
    TrackBlocks blocks;
    std::vector<CachedTrack> plain;
    for (int i = 0; i < 3000; ++i) plain.push_back(entry(int(random() % 500), i));
    std::sort(plain.begin(), plain.end(), before);
    blocks.assign(plain);
    qint64 nextRow = 3000;
    for (int step = 0; step < 6000; ++step) {
      if (random() % 2 == 0 && !plain.empty()) {
        const std::size_t at = random() % plain.size();
        const CachedTrack gone = plain[at];
        plain.erase(plain.begin() + qsizetype(at));
        // A third of the removals by id, as when the old place cannot be found by its key.
        QVERIFY(step % 3 == 0 ? blocks.eraseId(gone.track->id) : blocks.erase(gone, before));
      } else {
        // Clustered keys fill one block until it splits.
        const CachedTrack added = entry(step % 7 == 0 ? 250 : int(random() % 500), nextRow++);
        plain.insert(std::upper_bound(plain.begin(), plain.end(), added, before), added);
        blocks.insert(added, before);
      }
      if (step % 500 == 0) {
        QCOMPARE(blocks.size(), qsizetype(plain.size()));
        QCOMPARE(idsOf(blocks.snapshot()), idsOf(plain));
        for (std::size_t i = 0; i < plain.size(); i += 97)
          QCOMPARE(blocks.at(qsizetype(i)).track, plain[i].track);
      }
    }
    QCOMPARE(idsOf(blocks.flattened()), idsOf(plain));
    while (!plain.empty()) {  // emptied to the last block
      QVERIFY(blocks.erase(plain.back(), before));
      plain.pop_back();
    }
    QCOMPARE(blocks.size(), 0);
    QVERIFY(blocks.snapshot().empty());
    QVERIFY(!blocks.erase(entry(1, 1), before));
    blocks.insert(entry(5, 1), before);
    QCOMPARE(idsOf(blocks.snapshot()), QStringList{"1"});
  }

  void aSnapshotKeepsTheListAsItWas() {
    TrackBlocks blocks;
    std::vector<CachedTrack> plain;
    for (int i = 0; i < 1000; ++i) plain.push_back(entry(i, i));
    blocks.assign(plain);
    const TrackSnapshot before1000 = blocks.snapshot();
    const TrackSnapshot firstTen = blocks.snapshot(10);
    for (int i = 0; i < 1000; i += 2) QVERIFY(blocks.erase(plain[std::size_t(i)], before));
    blocks.insert(entry(-1, 5000), before);
    QCOMPARE(idsOf(before1000), idsOf(plain));
    QCOMPARE(idsOf(firstTen), idsOf(std::vector<CachedTrack>(plain.begin(), plain.begin() + 10)));
    QCOMPARE(blocks.size(), 501);
    QCOMPARE(blocks.at(0).track->id, QString("5000"));
    QCOMPARE(blocks.at(500).track->id, QString("999"));
  }
};

QTEST_GUILESS_MAIN(TrackBlocksTest)
#include "track_blocks_test.moc"
