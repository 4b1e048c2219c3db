/*
 * Drives the drop target directly, without a window, and watches the hover flag in the container
 * and the calls that reach the import service. A recording function replaces the real import and
 * is set before the target is built.
 */
#include <QtTest>

#include "features/home/drop_target.h"
#include "features/import/import_service.h"

using namespace qlm;

class DropTargetTest : public QObject {
  Q_OBJECT
 private slots:
  void dropHandsOnLocalPathsInOrder() {
    ProviderContainer c;
    QList<QPair<QStringList, QString>> drops;
    c.override(importServiceProvider, std::make_shared<ImportService>(
                                          [&](QStringList paths, QString source) -> qlm::Task<> {
                                            drops.append({paths, source});
                                            co_return;
                                          },
                                          nullptr));
    DropTarget target(c);
    target.dragEntered();
    QVERIFY(c.read(dropHoverProvider).get());
    // The web address between the two files must be left out without disturbing their order, which
    // is the order of the drop and not alphabetical.
    target.dropped({QUrl::fromLocalFile("/music/b"), QUrl("https://example.invalid/x.mp3"),
                    QUrl::fromLocalFile("/music/a.mp3")});
    QVERIFY(!c.read(dropHoverProvider).get());
    QCOMPARE(drops.size(), 1);
    QCOMPARE(drops[0].first, QStringList({"/music/b", "/music/a.mp3"}));
    QCOMPARE(drops[0].second, QString("drop"));
    target.dragEntered();
    target.dragLeft();
    QVERIFY(!c.read(dropHoverProvider).get());
    QCOMPARE(drops.size(), 1);
  }
};

QTEST_MAIN(DropTargetTest)
#include "drop_target_test.moc"
