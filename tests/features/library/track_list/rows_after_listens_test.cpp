// What a track list page shows after listens, against what it shows when it reads the whole
// library afresh: the same rows, in the same order, with the same texts, for every sort. A listen
// reaches the page as its track alone: a list whose order does not depend on listens is not given
// again and keeps every row where it was; one sorted by listens asks for the whole list.

#include <QAbstractItemModelTester>
#include <QtTest>

#include "core/db/track_repository.h"
#include "features/library/library_tracks.h"
#include "library_page_fixture.h"

using namespace qlm;

namespace {

// Ties in every text, so that the order among equal keys matters too.
const QStringList kTitles{"Rain", "rain", "Blue 2", "Blue 10", "Rain", "Anthem", "Blue 2", "Zero", "anthem"};

// Every row as the page shows it: id, title, detail and play count.
QStringList rowsOf(const TrackListModel& model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex i = model.index(row);
    rows << QStringList{model.data(i, TrackListModel::TrackIdRole).toString(),
                        model.data(i, TrackListModel::TitleRole).toString(),
                        model.data(i, TrackListModel::DetailRole).toString(),
                        model.data(i, TrackListModel::PlayCountTextRole).toString()}
                .join(u'|');
  }
  return rows;
}

// The rows of a page that reads the whole library now, sorted and searched alike.
QStringList rowsReadAfresh(const TrackRepository& repo, SortChoice choice, const QString& query) {
  TrackListModel fresh;
  fresh.setSortChoice(choice);
  fresh.setTracks(repo.all()->toList());
  fresh.setQuery(query);
  return rowsOf(fresh);
}

}  // namespace

class RowsAfterListensTest : public QObject {
  Q_OBJECT
 private slots:
  void listensShowAsAFreshReadWould_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("orderFollowsListens");
    for (SortField f : {SortField::mostPlayed, SortField::recentlyPlayed, SortField::title, SortField::name,
                        SortField::date}) {
      const bool follows = f == SortField::mostPlayed || f == SortField::recentlyPlayed;
      for (bool ascending : {true, false})
        QTest::addRow("%s %s", qPrintable(sortFieldName(f)), ascending ? "ascending" : "descending")
            << int(f) << ascending << QString() << follows;
    }
    QTest::addRow("most played, searched") << int(SortField::mostPlayed) << false << "rain" << true;
    QTest::addRow("title, searched") << int(SortField::title) << true << "blue" << false;
  }
  void listensShowAsAFreshReadWould() {
    QFETCH(int, field);
    QFETCH(bool, ascending);
    QFETCH(QString, query);
    QFETCH(bool, orderFollowsListens);
    test::LibraryPage p(kTitles);
    const SortChoice choice{static_cast<SortField>(field), ascending};
    p.page->sort()->setField(choice.field);
    p.page->sort()->setAscending(choice.ascending);
    p.page->setSearching(!query.isEmpty());
    p.page->setQuery(query);
    TrackListModel& model = *p.page->model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const TrackRepository& repo = p.c.read(trackRepositoryProvider);
    QTRY_COMPARE(rowsOf(model), rowsReadAfresh(repo, choice, query));

    LibraryTracks& all = p.c.read(allTracksProvider);
    QSignalSpy wholeLists(&all, &LibraryTracks::changed);
    QSignalSpy moves(&model, &TrackListModel::rowsRemoved);
    QSignalSpy resets(&model, &TrackListModel::modelReset);
    // Later listens of a track played before, the first of a track tied with others, tracks that
    // a search hides, and last one that every list shows, so that all the others have come too.
    const QString shownLast = query == "rain" ? "t0" : "t3";
    for (const QString& id : QStringList{"t3", "t0", "t3", "t6", "t7", "t0", "t1", shownLast}) {
      p.c.read(trackRepositoryProvider).recordPlay(id, 30);
      QTRY_COMPARE(rowsOf(model), rowsReadAfresh(repo, choice, query));
    }
    if (!orderFollowsListens) {
      QCOMPARE(wholeLists.size(), 0);
      QCOMPARE(moves.size(), 0);
      QCOMPARE(resets.size(), 0);
    }
  }

  // A listen that comes while the list is still being sorted (a long list, on a worker) shows
  // once the sort is done, and a new sort choice afterwards starts from the listened tracks.
  void aListenDuringASortShowsWithIt() {
    test::LibraryPage p(kTitles);
    TrackListModel& model = *p.page->model();
    model.setSynchronousLimit(1);
    const TrackRepository& repo = p.c.read(trackRepositoryProvider);
    p.page->sort()->setField(SortField::mostPlayed);
    p.c.read(trackRepositoryProvider).recordPlay("t5", 30);
    QTRY_COMPARE(rowsOf(model), rowsReadAfresh(repo, model.sortChoice(), {}));
    p.c.read(trackRepositoryProvider).recordPlay("t2", 30);
    p.page->sort()->setField(SortField::title);
    QTRY_COMPARE(rowsOf(model), rowsReadAfresh(repo, model.sortChoice(), {}));
    p.c.read(trackRepositoryProvider).recordPlay("t2", 30);
    QTRY_COMPARE(rowsOf(model), rowsReadAfresh(repo, model.sortChoice(), {}));
    // What a click plays holds the listened tracks as they are now.
    const TrackList played = model.ordered();
    QCOMPARE(played.size(), kTitles.size());
    for (const Track& t : played) QCOMPARE(t.playCount, repo.byId(t.id)->playCount);
  }
};

QTEST_MAIN(RowsAfterListensTest)
#include "rows_after_listens_test.moc"
