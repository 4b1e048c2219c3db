/*
 * Checks the texts made from durations, play counts and byte sizes. Each test is a pair: the _data
 * slot fills a table, and QtTest runs the slot of the same name once per row, so the columns
 * fetched must match those added in name and type. Many rows sit where the text changes its form,
 * such as 59:59 to 1:00:00.
 */
#include <QtTest>

#include "core/utils/display_format.h"

using namespace std::chrono;

class DisplayFormatTest : public QObject {
  Q_OBJECT
 private slots:
  // Fractions are cut, not rounded: 59,900,000 microseconds stay 0:59. Hours do not roll over into
  // days, so 90,000 seconds are 25:00:00.
  void formatDuration_data() {
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << "0:00";
    QTest::newRow("59 s") << qint64(59'000'000) << "0:59";
    QTest::newRow("59.9 s drops the fraction") << qint64(59'900'000) << "0:59";
    QTest::newRow("61 s") << qint64(61'000'000) << "1:01";
    QTest::newRow("59:59") << qint64(3'599'000'000) << "59:59";
    QTest::newRow("one hour") << qint64(3'600'000'000) << "1:00:00";
    QTest::newRow("3661 s") << qint64(3'661'000'000) << "1:01:01";
    QTest::newRow("25 hours") << qint64(90'000'000'000) << "25:00:00";
  }
  void formatDuration() {
    QFETCH(qint64, micros);
    QFETCH(QString, expected);
    // The qlm:: is needed, since the slot's own name hides the function.
    QCOMPARE(qlm::formatDuration(microseconds(micros)), expected);
  }

  // Takes milliseconds, not microseconds, and pads the minutes to two digits: 65,000 gives 01:05.
  // From one hour on the hour comes first, without padding.
  void formatRowDuration_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("5 s") << qint64(5'000) << "00:05";
    QTest::newRow("65 s") << qint64(65'000) << "01:05";
    QTest::newRow("10 min") << qint64(600'000) << "10:00";
    QTest::newRow("one hour") << qint64(3'600'000) << "1:00:00";
  }
  void formatRowDuration() {
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(qlm::formatRowDuration(ms), expected);
  }

  // Pads to two digits and leaves longer numbers whole.
  void formatPlayCount_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << "00";
    QTest::newRow("7") << qint64(7) << "07";
    QTest::newRow("123") << qint64(123) << "123";
  }
  void formatPlayCount() {
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    QCOMPARE(qlm::formatPlayCount(count), expected);
  }

  // Units go up in steps of 1024. Small values keep one decimal (1536 / 1024 is 1.5 KB), while
  // 102,400 bytes show as 100 KB without one.
  void formatBytes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("negative") << qint64(-5) << "-5 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << qint64(1024) << "1.0 KB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB";
    QTest::newRow("102400") << qint64(102'400) << "100 KB";
    QTest::newRow("1 MiB") << qint64(1'048'576) << "1.0 MB";
    QTest::newRow("5.5 GiB") << qint64(5'905'580'032) << "5.5 GB";
    // TB is the last unit, so 1024 of them do not move on to another. Starting with qint64(1)
    // makes the whole product 64 bits wide; in int it would overflow.
    QTest::newRow("1024^5") << qint64(1) * 1024 * 1024 * 1024 * 1024 * 1024 << "1024 TB";
  }
  void formatBytes() {
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(qlm::formatBytes(bytes), expected);
  }
};

QTEST_GUILESS_MAIN(DisplayFormatTest)
#include "display_format_test.moc"
