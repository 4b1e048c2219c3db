/*
 * Checks that the crossfade setting is held to 0 to 12 seconds both when it is set and when it is
 * read from the preferences, and that it is shown as text. The tests use real preference files in
 * one shared directory, each under its own name.
 */
#include <QSignalSpy>
#include <QtTest>

#include "core/playback/crossfade_seconds.h"
#include "support/run_task.h"

class CrossfadeSecondsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void settingIsClampedAndWrittenAtOnce_data() {
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("20 s") << 20 << 12;
    QTest::newRow("-3 s") << -3 << 0;
    QTest::newRow("6 s") << 6 << 6;
  }
  void settingIsClampedAndWrittenAtOnce() {
    QFETCH(int, given);
    QFETCH(int, stored);
    // Named after the given value, so each row starts with no stored setting.
    const QString file = dir.filePath(QString("prefs-%1.json").arg(given));
    {
      auto store = qlm::PreferenceStore::open(file);
      qlm::CrossfadeSeconds setting(*store);
      QCOMPARE(setting.seconds(), 0);  // absent means off
      setting.set(given);
      QCOMPARE(setting.seconds(), stored);
    }
    // The first store is gone once the block ends, so this value can come only from the file.
    auto reopened = qlm::PreferenceStore::open(file);
    QCOMPARE(reopened->getInt("crossfade_seconds"), std::optional<qint64>(stored));
    QCOMPARE(qlm::CrossfadeSeconds(*reopened).seconds(), stored);
  }

  void aStoredValueOutOfRangeIsClamped() {
    auto store = qlm::PreferenceStore::open(dir.filePath("big.json"));
    // Written straight to the store, past the clamp in set(), so the reading side has to bring 99
    // down to 12.
    qlm::test::runTask(store->setInt("crossfade_seconds", 99));
    QCOMPARE(qlm::CrossfadeSeconds(*store).seconds(), 12);
  }

  void formatsTheSetting() {
    QCOMPARE(qlm::formatCrossfade(0), QString("Off"));
    // Anything below one second reads as off, not as a negative length.
    QCOMPARE(qlm::formatCrossfade(-2), QString("Off"));
    QCOMPARE(qlm::formatCrossfade(5), QString("5 sec"));
  }
};

QTEST_GUILESS_MAIN(CrossfadeSecondsTest)
#include "crossfade_seconds_test.moc"
