#include <QAbstractItemModelTester>
#include <QtTest>

#include "features/queue/queue_panel_model.h"

using namespace qlm;

namespace {

QList<QueueItem> items(const QStringList& ids) {
  QList<QueueItem> out;
  for (const QString& id : ids) {
    QueueItem item;
    item.id = id;
    item.filePath = "/songs/" + id;
    item.title = id.toUpper();
    out.append(item);
  }
  return out;
}

}  // namespace

class QueuePanelModelTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsFollowTheQueueWithDistinctKeys() {
    ProviderContainer c;
    QueuePanelModel model(c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.canClear());

    c.read(queueControllerProvider).setQueue(items({"a", "b", "a", "c"}), false, 2);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.currentIndex(), 2);
    QVERIFY(model.canClear());
    QCOMPARE(model.data(model.index(0), QueuePanelModel::KeyRole).toString(), QString("a-0"));
    QCOMPARE(model.data(model.index(2), QueuePanelModel::KeyRole).toString(), QString("a-2"));
    QVERIFY(model.data(model.index(2), QueuePanelModel::IsCurrentRole).toBool());
    QVERIFY(!model.data(model.index(0), QueuePanelModel::IsCurrentRole).toBool());
    QCOMPARE(model.offsetForCurrent(), 0.0);

    // Dragging the current item elsewhere keeps it current at its new place.
    model.move(2, 0);
    QCOMPARE(model.currentIndex(), 0);
    QCOMPARE(model.data(model.index(0), QueuePanelModel::TitleRole).toString(), QString("A"));
    QVERIFY(model.data(model.index(0), QueuePanelModel::IsCurrentRole).toBool());
  }

  void opensWithTheCurrentItemAsThirdRow() {
    ProviderContainer c;
    QueuePanelModel model(c);
    QStringList ids;
    for (int i = 0; i < 40; ++i) ids.append(QString::number(i));
    c.read(queueControllerProvider).setQueue(items(ids), false, 29);
    QCOMPARE(model.offsetForCurrent(), 27 * 56.5);
  }
};

QTEST_MAIN(QueuePanelModelTest)
#include "queue_panel_model_test.moc"
