#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "features/queue/queue_panel_model.h"
#include "queue_items.h"

using namespace qlm;

using test::queueItems;

class QueuePanelModelTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsFollowTheQueueWithDistinctKeys() {
    ProviderContainer c;
    QueuePanelModel model(c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.canClear());

    c.read(queueControllerProvider).setQueue(queueItems({"a", "b", "a", "c"}), false, 2);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.currentIndex(), 2);
    QVERIFY(model.canClear());
    QCOMPARE(model.data(model.index(0), QueuePanelModel::KeyRole).toString(), QString("a-0"));
    QCOMPARE(model.data(model.index(2), QueuePanelModel::KeyRole).toString(), QString("a-2"));
    QVERIFY(model.data(model.index(2), QueuePanelModel::IsCurrentRole).toBool());
    QVERIFY(!model.data(model.index(0), QueuePanelModel::IsCurrentRole).toBool());

    // Dragging the current item elsewhere keeps it current at its new place.
    model.move(2, 0);
    QCOMPARE(model.currentIndex(), 0);
    QCOMPARE(model.data(model.index(0), QueuePanelModel::TitleRole).toString(), QString("A"));
    QVERIFY(model.data(model.index(0), QueuePanelModel::IsCurrentRole).toBool());
  }

  // Each change reaches the view as the rows it touches, never as a reset that would send the
  // list back to its first row.
  void changesArriveAsRowsNotResets() {
    ProviderContainer c;
    QueuePanelModel model(c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QueueController& queue = c.read(queueControllerProvider);
    queue.setQueue(queueItems({"a", "b", "c", "d", "e"}), false, 1);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    auto titles = [&] {
      QStringList out;
      for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row), QueuePanelModel::TitleRole).toString();
      return out;
    };

    queue.removeAt(2);  // the row after the current one
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0][1].toInt(), 2);
    QCOMPARE(removed[0][2].toInt(), 2);
    QCOMPARE(titles(), QStringList({"A", "B", "D", "E"}));

    queue.reorder(0, 3);
    queue.reorder(3, 1);
    QCOMPARE(moved.size(), 2);
    QCOMPARE(titles(), QStringList({"B", "A", "D", "E"}));

    queue.addLast(queueItems({"f"}));  // a hand-built queue from the current item on: B, F
    QCOMPARE(titles(), QStringList({"B", "F"}));
    inserted.clear();
    queue.addLast(queueItems({"g", "h"}));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 2);
    QCOMPARE(inserted[0][2].toInt(), 3);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    queue.updateDuration("g", 90'000);
    QCOMPARE(changed.size(), 1);
    queue.jumpTo(2);
    QCOMPARE(changed.size(), 3);  // the rows that lose and gain the mark
    QVERIFY(model.data(model.index(2), QueuePanelModel::IsCurrentRole).toBool());
    QCOMPARE(model.data(model.index(3), QueuePanelModel::KeyRole).toString(), QString("h-3"));
    QCOMPARE(resets.size(), 0);
  }

  // A change of song tells the view the two rows whose mark changes, and only their mark: told as
  // every row, each row the list has built would read all its values again.
  void aChangeOfSongTellsTheTwoRowsOfTheMark() {
    ProviderContainer c;
    QueuePanelModel model(c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QueueController& queue = c.read(queueControllerProvider);
    queue.setQueue(queueItems({"a", "b", "c", "d", "e", "f"}), false, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&model, &QueuePanelModel::currentIndexChanged);
    auto toldRows = [&] {
      QList<int> rows;
      for (const QList<QVariant>& change : changed) {
        const int first = change[0].toModelIndex().row(), last = change[1].toModelIndex().row();
        for (int row = first; row <= last; ++row) rows << row;
        if (change[2].value<QList<int>>() != QList<int>{QueuePanelModel::IsCurrentRole}) rows << -1;
      }
      std::sort(rows.begin(), rows.end());
      return rows;
    };

    queue.next(false);
    queue.jumpTo(5);
    QCOMPARE(toldRows(), QList<int>({1, 2, 2, 5}));
    QCOMPARE(current.size(), 2);
    for (int row = 0; row < model.rowCount(); ++row)
      QCOMPARE(model.data(model.index(row), QueuePanelModel::IsCurrentRole).toBool(), row == 5);

    changed.clear();
    queue.setRepeat(RepeatMode::all);  // the same rows and the same current item
    QCOMPARE(changed.size(), 0);
    QCOMPARE(current.size(), 2);
  }
};

QTEST_MAIN(QueuePanelModelTest)
#include "queue_panel_model_test.moc"
