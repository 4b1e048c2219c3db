#include <QSignalSpy>
#include <QtTest>

#include "core/db/track_queries.h"
#include "features/library/library_groups.h"
#include "support/fake_clock.h"
#include "support/library_fixture.h"
#include "support/posted_events.h"
#include "track_fixtures.h"

using namespace qlm;
using qlm::test::idsOf;
using qlm::test::makeTrack;

namespace {

struct Library : test::TempLibrary {
  ProviderContainer c;
  Library() { c.override(realmProvider, db); }
  void add(const Track& t) { test::addTrack(*db, t); }
  void update(const Track& t) {
    db->write("update", [&] { track_queries::update(db->connection(), t); });
  }
};

Track albumTrack(const QString& id, const QString& title, const QString& album) {
  Track t = makeTrack(id, title);
  t.album = album;
  return t;
}

}  // namespace

class LibraryProvidersTest : public QObject {
  Q_OBJECT
 private slots:
  void allTracksLoadAfterOneTurnAndFollowListedChanges() {
    Library lib;
    lib.add(makeTrack("b", "Beta"));
    lib.add(makeTrack("a", "Alpha"));
    LibraryTracks& all = lib.c.read(allTracksProvider);
    QVERIFY(all.loading());
    QSignalSpy changes(&all, &LibraryTracks::changed);
    QVERIFY(changes.wait());
    QVERIFY(!all.loading());
    QCOMPARE(idsOf(all.tracks()), QStringList({"a", "b"}));

    lib.c.read(trackRepositoryProvider).saveProgress("a", 42.5);
    QVERIFY(test::handlePostedEvents());  // a refresh, coming a turn later, would have come by now
    QCOMPARE(changes.size(), 1);          // saved progress does not refresh lists

    Track renamed = all.tracks()[0];
    renamed.title = "Zulu";
    lib.update(renamed);
    QVERIFY(changes.wait());
    QCOMPARE(idsOf(all.tracks()), QStringList({"b", "a"}));
  }

  // Many tracks changed at once (a large deletion, retagging): the list is brought up to date in
  // one pass and stays in title order.
  void allTracksFollowManyChangesAtOnce() {
    Library lib;
    lib.db->write("many", [&] {
      for (int i = 0; i < 300; ++i)
        track_queries::insert(
            lib.db->connection(),
            makeTrack(QString::number(i), QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'))));
    });
    LibraryTracks& all = lib.c.read(allTracksProvider);
    QSignalSpy changes(&all, &LibraryTracks::changed);
    QVERIFY(changes.wait());
    QStringList gone;
    for (int i = 0; i < 300; i += 3) gone.append(QString::number(i));
    lib.c.read(trackRepositoryProvider).deleteTracks(gone);
    lib.db->write("retag", [&] {
      for (int i = 1; i < 300; i += 3) {
        Track t = makeTrack(QString::number(i), QStringLiteral("S%1").arg(299 - i, 3, 10, QLatin1Char('0')));
        track_queries::update(lib.db->connection(), t);
      }
    });
    QTRY_COMPARE(all.count(), 200);
    QStringList titles;
    for (const Track& t : all.tracks()) titles.append(t.title);
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(titles, sorted);
    QCOMPARE(titles.first(), QString("S001"));  // track 298, retagged
    QVERIFY(!titles.contains("T000") && titles.contains("T002"));
  }

  // An import records a few tracks at a time: the first batch after a quiet spell shows at once,
  // the rest at most once per interval, and the last batch always shows.
  void aBurstOfChangesShowsFewListsAndEndsWithEveryTrack() {
    Library lib;
    auto clock = std::make_shared<test::FakeClock>();
    lib.c.override(clockProvider, std::static_pointer_cast<Clock>(clock));
    LibraryTracks& all = lib.c.read(allTracksProvider);
    QSignalSpy changes(&all, &LibraryTracks::changed);
    QVERIFY(changes.wait());  // the empty library
    QSignalSpy delivered(&lib.db->hub(), &ChangeHub::changed);
    constexpr int kBatches = 50, kPerBatch = 4, kTracks = kBatches * kPerBatch;
    int added = 0;
    const auto addBatch = [&] {
      lib.db->write("batch", [&] {
        for (int k = 0; k < kPerBatch; ++k, ++added)  // titles in no order: 73 and 200 share no factor
          track_queries::insert(
              lib.db->connection(),
              makeTrack(QString::number(added),
                        QStringLiteral("T%1").arg(added * 73 % kTracks, 3, 10, QLatin1Char('0'))));
      });
      const int batches = added / kPerBatch;
      QTRY_COMPARE(delivered.size(), batches);
    };

    clock->advance(1000);
    addBatch();
    QCOMPARE(changes.size(), 2);
    QCOMPARE(all.count(), kPerBatch);
    for (int batch = 1; batch < kBatches; ++batch) {
      clock->advance(10);
      addBatch();
    }
    QVERIFY(all.count() < kTracks);  // the last batches wait for the interval to end
    clock->advance(LibraryTracks::kRefreshEveryMs);
    // The load, the first batch, then one list for each 220 ms of the 490 ms burst.
    QCOMPARE(changes.size(), 5);
    QCOMPARE(all.count(), kTracks);
    QStringList titles;
    for (const Track& t : all.tracks()) titles.append(t.title);
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(titles, sorted);
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), kTracks);

    clock->advance(1000);  // quiet: the next change shows without waiting
    lib.add(makeTrack("late", "Late"));
    QTRY_COMPARE(changes.size(), 6);
    QCOMPARE(all.count(), kTracks + 1);
    QCOMPARE(clock->runningTimers(), 0);
  }

  void favoritesFollowTheirOrder() {
    Library lib;
    lib.add(makeTrack("a", "Alpha"));
    lib.add(makeTrack("b", "Beta"));
    auto& repo = lib.c.read(trackRepositoryProvider);
    repo.toggleFavorite("a");
    repo.toggleFavorite("b");
    LibraryTracks& favorites = lib.c.read(favoriteTracksProvider);
    QSignalSpy changes(&favorites, &LibraryTracks::changed);
    QVERIFY(changes.wait());
    QCOMPARE(idsOf(favorites.tracks()), QStringList({"b", "a"}));
  }

  void groupsFollowTheAllTracksList() {
    Library lib;
    lib.add(albumTrack("1", "b", "Unknown"));
    lib.add(albumTrack("2", "a", "abc"));
    lib.add(albumTrack("3", "c", "ABC"));
    LibraryGroups& groups = lib.c.read(groupsProvider);
    QVERIFY(groups.loading());
    QVERIFY(groups.groupsOf(AppSection::albums).isEmpty());
    QSignalSpy changes(&groups, &LibraryGroups::changed);
    QVERIFY(changes.wait());
    QCOMPARE(groups.groupsOf(AppSection::albums).size(), 3);
    QCOMPARE(groups.groupsOf(AppSection::albums).last().name, QString("Unknown"));
    QCOMPARE(idsOf(groups.tracksOf({AppSection::albums, "Unknown"})), QStringList({"1"}));

    lib.c.read(trackRepositoryProvider).deleteTracks({"1"});
    QVERIFY(changes.wait());
    QCOMPARE(groups.groupsOf(AppSection::albums).size(), 2);
    QVERIFY(groups.tracksOf({AppSection::albums, "Unknown"}).isEmpty());
  }
};

QTEST_GUILESS_MAIN(LibraryProvidersTest)
#include "library_providers_test.moc"
