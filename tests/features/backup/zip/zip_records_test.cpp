/*
 * Checks the bytes of single ZIP records without writing an archive. Each test builds a record
 * from fixed values, then reads fields back by their offset and width. The data rows sit on both
 * sides of the limits where 16-bit and 32-bit fields give way to their ZIP64 forms.
 */
#include <QtTest>

#include "features/backup/zip/zip_records.h"

namespace {

// Reads an unsigned little-endian number of up to 8 bytes, highest byte first: 50 4B 01 02 gives
// 0x02014B50. The quint8 cast keeps bytes from 0x80 up from being sign-extended into the result.
quint64 le(const QByteArray& b, qsizetype at, int size) {
  quint64 v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

qlm::ZipEntryRecord entryAt(quint64 offset) {
  return {"songs/a.mp3", 0x12345678, 100, offset, {0x5000, 0x5821}};
}

}  // namespace

class ZipRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void onlyEntriesFromFourGibibytesOnCarryTheZip64Offset_data() {
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<bool>("zip64");
    QTest::newRow("just below") << quint64(0xFFFFFFFE) << false;
    // 0xFFFFFFFF would fit in 32 bits, but there it is the marker for "see the ZIP64 field", so it
    // needs that field itself.
    QTest::newRow("at the limit") << quint64(0xFFFFFFFF) << true;
    QTest::newRow("beyond") << quint64(0x123456789) << true;
  }
  void onlyEntriesFromFourGibibytesOnCarryTheZip64Offset() {
    QFETCH(quint64, offset);
    QFETCH(bool, zip64);
    const QByteArray header = qlm::zip_records::centralHeader(entryAt(offset));
    QCOMPARE(le(header, 0, 4), 0x02014B50u);
    QCOMPARE(le(header, 4, 2), zip64 ? 0x032Du : 0x0314u);
    QCOMPARE(le(header, 6, 2), zip64 ? 45u : 20u);
    // Bit 0 marks the entry as encrypted and bit 11 its name as UTF-8.
    QCOMPARE(le(header, 8, 2), 0x0801u);
    QCOMPARE(le(header, 20, 4), 112u);  // stored size: plain size and the 12-byte header
    QCOMPARE(le(header, 24, 4), 100u);
    QCOMPARE(le(header, 30, 2), zip64 ? 12u : 0u);
    QCOMPARE(le(header, 38, 4), 0x81A40000u);
    QCOMPARE(le(header, 42, 4), zip64 ? 0xFFFFFFFFu : offset);
    QCOMPARE(header.mid(46, 11), QByteArray("songs/a.mp3"));
    // The extra field takes 12 bytes: a 2-byte id, a 2-byte length and the 8-byte offset. It
    // starts after the name, at 46 + 11 = 57.
    QCOMPARE(header.size(), 46 + 11 + (zip64 ? 12 : 0));
    if (zip64) {
      QCOMPARE(le(header, 57, 2), 1u);
      QCOMPARE(le(header, 59, 2), 8u);
      QCOMPARE(le(header, 61, 8), offset);
    }
  }

  // A local header does not store its own offset, so an entry beyond 4 GiB still gets the plain
  // form with version 20.
  void theLocalHeaderHasNoExtraField() {
    const QByteArray header = qlm::zip_records::localHeader(entryAt(0x123456789));
    QCOMPARE(le(header, 0, 4), 0x04034B50u);
    QCOMPARE(le(header, 4, 2), 20u);
    QCOMPARE(le(header, 10, 2), 0x5000u);
    QCOMPARE(le(header, 12, 2), 0x5821u);
    QCOMPARE(le(header, 14, 4), 0x12345678u);
    QCOMPARE(le(header, 28, 2), 0u);
    QCOMPARE(header.size(), 30 + 11);
  }

  void endRecordsTakeTheZip64FormWhenAnythingNeedsIt_data() {
    QTest::addColumn<quint64>("count");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<bool>("entryNeedsIt");
    QTest::addColumn<bool>("zip64");
    QTest::newRow("small") << quint64(65534) << quint64(1000) << quint64(500) << false << false;
    QTest::newRow("65535 entries") << quint64(65535) << quint64(1000) << quint64(500) << false << true;
    QTest::newRow("directory at 4 GiB") << quint64(3) << quint64(0xFFFFFFFF) << quint64(500) << false << true;
    QTest::newRow("directory of 4 GiB") << quint64(3) << quint64(10) << quint64(0xFFFFFFFF) << false << true;
    // Count, offset and size all fit here; the flag alone must force the ZIP64 form.
    QTest::newRow("an entry beyond 4 GiB") << quint64(3) << quint64(1000) << quint64(500) << true << true;
  }
  void endRecordsTakeTheZip64FormWhenAnythingNeedsIt() {
    QFETCH(quint64, count);
    QFETCH(quint64, offset);
    QFETCH(quint64, size);
    QFETCH(bool, entryNeedsIt);
    QFETCH(bool, zip64);
    const QByteArray records = qlm::zip_records::endRecords(count, offset, size, entryNeedsIt);
    QCOMPARE(records.size(), zip64 ? 56 + 20 + 22 : 22);
    const qsizetype end = records.size() - 22;
    QCOMPARE(le(records, end, 4), 0x06054B50u);
    // In the ZIP64 form all four fields hold the marker, even those whose value would fit: 3
    // entries also read 0xFFFF.
    QCOMPARE(le(records, end + 8, 2), zip64 ? 0xFFFFu : count);
    QCOMPARE(le(records, end + 10, 2), zip64 ? 0xFFFFu : count);
    QCOMPARE(le(records, end + 12, 4), zip64 ? 0xFFFFFFFFu : size);
    QCOMPARE(le(records, end + 16, 4), zip64 ? 0xFFFFFFFFu : offset);
    QCOMPARE(le(records, end + 20, 2), 0u);
    if (!zip64) return;
    QCOMPARE(le(records, 0, 4), 0x06064B50u);
    // The record's own length leaves out its signature and this 8-byte field: 56 - 12 = 44.
    QCOMPARE(le(records, 4, 8), 44u);
    QCOMPARE(le(records, 12, 2), 0x032Du);
    QCOMPARE(le(records, 14, 2), 45u);
    QCOMPARE(le(records, 24, 8), count);
    QCOMPARE(le(records, 32, 8), count);
    QCOMPARE(le(records, 40, 8), size);
    QCOMPARE(le(records, 48, 8), offset);
    QCOMPARE(le(records, 56, 4), 0x07064B50u);
    // For the row with the directory at 1000 and 500 bytes long, the locator must point to 1500.
    QCOMPARE(le(records, 64, 8), offset + size);  // the ZIP64 end record follows the directory
    QCOMPARE(le(records, 72, 4), 1u);
  }
};

QTEST_GUILESS_MAIN(ZipRecordsTest)
#include "zip_records_test.moc"
