/*
 * Writes small archives with ZipCryptoWriter and takes the raw bytes apart again, without going
 * through the archive reader. localAt parses one local header, decrypts what follows and hands
 * back the fields the tests compare. The tests share one temporary folder and mostly the same
 * archive path, so each writes its archive anew and closes the writer before reading a finished
 * entry. The rest covers checksums, closing and abandoning, size limits, and songs that change
 * while they are read.
 */
#include <QtTest>

#include <utime.h>

#include "core/utils/file_error.h"
#include "features/backup/zip/zip_crypto.h"
#include "features/backup/zip/zip_crypto_writer.h"
#include "support/zip_fixture.h"

using qlm::test::fileBytes;
using qlm::test::writeBytes;

namespace {

const QByteArray kPassword = "greyHarborLantern82";

// Reads a little-endian number of up to four bytes, starting from its highest byte. The bytes 50
// 4B 03 04 give 04, 0403, 04034B and finally 04034B50. The quint8 cast matters where char is
// signed: a byte such as 0xCB would otherwise be negative and set all the higher bits. The caller
// must make sure that the bytes exist.
quint32 le(const QByteArray& b, qsizetype at, int size) {
  quint64 v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return quint32(v);
}

// One local entry as the file holds it, decrypted with the password.
struct LocalEntry {
  // storedSize counts the 12 bytes of the encryption header, size does not.
  quint32 flags, method, time, date, crc, storedSize, size;
  QByteArray name, header, data;
};

// Without the local header signature at `at`, the entry comes back zeroed. Even the test of an
// empty file notices that, since it expects a stored size of 12.
LocalEntry localAt(const QByteArray& archive, qsizetype at) {
  LocalEntry e{};
  if (le(archive, at, 4) != 0x04034B50) return e;
  e.flags = le(archive, at + 6, 2);
  e.method = le(archive, at + 8, 2);
  e.time = le(archive, at + 10, 2);
  e.date = le(archive, at + 12, 2);
  e.crc = le(archive, at + 14, 4);
  e.storedSize = le(archive, at + 18, 4);
  e.size = le(archive, at + 22, 4);
  const int nameLength = int(le(archive, at + 26, 2));
  e.name = archive.mid(at + 30, nameLength);
  // Takes the data to start right after the name, so it suits only entries without an extra field.
  QByteArray encrypted = archive.mid(at + 30 + nameLength, e.storedSize);
  qlm::ZipCryptoKeys keys(kPassword);
  // The key state moves on with every byte, so header and data must be decrypted together and in
  // order; starting at the data would give garbage.
  keys.decrypt(encrypted.data(), encrypted.size());
  e.header = encrypted.left(12);
  e.data = encrypted.mid(12);
  return e;
}

// A QCOMPARE that fails here leaves only this helper; the calling test is marked as failed but
// runs on.
void setModified(const QString& path, const QDateTime& local) {
  const utimbuf times{local.toSecsSinceEpoch(), local.toSecsSinceEpoch()};
  QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

}  // namespace

class ZipCryptoWriterTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void crcIsZipsChecksum() {
    QCOMPARE(qlm::Crc32::of("123456789"), 0xCBF43926u);
    QCOMPARE(qlm::Crc32::of(""), 0u);
    // Feeding the same digits in two pieces must give the same sum, since a file is summed chunk
    // by chunk. Only the last step applies finish.
    const quint32 running = qlm::Crc32::update(qlm::Crc32::kStart, QByteArray("1234"));
    QCOMPARE(qlm::Crc32::finish(qlm::Crc32::update(running, QByteArray("56789"))), 0xCBF43926u);
  }

  void anEntryDecryptsToItsBytesWithTheCheckByteLast() {
    const QString song = dir_.filePath("song.mp3");
    QByteArray content(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, which is prime, so chunks of a power-of-two size that
    // were swapped or repeated would not match. The odd 17 bytes leave a short last chunk for such
    // sizes.
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7 % 251);
    writeBytes(song, content);
    qint64 counted = 0;
    {
      qlm::ZipCryptoWriter writer(archivePath(), kPassword);
      writer.addFile("songs/song.mp3", song, [&](qint64 n) { counted += n; });
      writer.close();
    }
    // The song is read twice but must be counted once, or progress would run to double its size.
    QCOMPARE(counted, content.size());
    const LocalEntry e = localAt(fileBytes(archivePath()), 0);
    // Bit 0 marks the entry as encrypted and bit 11 its name as UTF-8. Bit 3 is clear, so checksum
    // and sizes stand in the header itself and must be known before the data is written.
    QCOMPARE(e.flags, 0x0801u);
    QCOMPARE(e.method, 0u);
    QCOMPARE(e.name, QByteArray("songs/song.mp3"));
    QCOMPARE(e.size, quint32(content.size()));
    QCOMPARE(e.storedSize, quint32(content.size() + 12));
    QCOMPARE(e.crc, qlm::Crc32::of(content));
    // The last header byte repeats the top byte of the checksum, which lets a reader detect most
    // wrong passwords before unpacking. For 0xCBF43926 it would be 0xCB.
    QCOMPARE(quint8(e.header[11]), quint8(e.crc >> 24));
    QVERIFY(e.data == content);
  }

  void anEmptyFileHasOnlyTheHeader() {
    writeBytes(dir_.filePath("empty"), "");
    {
      qlm::ZipCryptoWriter writer(archivePath(), kPassword);
      writer.addFile("empty", dir_.filePath("empty"));
      writer.close();
    }
    const LocalEntry e = localAt(fileBytes(archivePath()), 0);
    QCOMPARE(e.crc, 0u);
    QCOMPARE(e.size, 0u);
    QCOMPARE(e.storedSize, 12u);
    QCOMPARE(quint8(e.header[11]), 0);
    QVERIFY(e.data.isEmpty());
  }

  void namesAreUtf8CountedInBytes() {
    const QString name = QString::fromUtf8("songs/Björk – 曲.mp3");
    {
      qlm::ZipCryptoWriter writer(archivePath(), kPassword);
      writer.addBytes(name, "x");
      writer.close();
    }
    const LocalEntry e = localAt(fileBytes(archivePath()), 0);
    QCOMPARE(e.name, name.toUtf8());
    // The name has 19 UTF-16 units but 24 bytes; a length taken from the QString would cut it
    // short and shift the data.
    QVERIFY(e.name.size() > name.size());
  }

  // A DOS date keeps the year in seven bits counted from 1980, so 1980 to 2107 is all it can hold,
  // and seconds in steps of two: 31 is stored as 15 and reads back as 30. Only the year is
  // clamped; month, day and time stay.
  void stampsAreDosTimes_data() {
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("second");
    QTest::newRow("1975 becomes 1980") << QDateTime(QDate(1975, 6, 15), QTime(10, 20, 31)) << 1980 << 30;
    QTest::newRow("2110 becomes 2107") << QDateTime(QDate(2110, 6, 15), QTime(10, 20, 31)) << 2107 << 30;
    QTest::newRow("in range") << QDateTime(QDate(2024, 6, 15), QTime(10, 20, 44)) << 2024 << 44;
  }
  void stampsAreDosTimes() {
    QFETCH(QDateTime, modified);
    QFETCH(int, year);
    QFETCH(int, second);
    writeBytes(dir_.filePath("f"), "abc");
    setModified(dir_.filePath("f"), modified);
    {
      qlm::ZipCryptoWriter writer(archivePath(), kPassword);
      writer.addFile("f", dir_.filePath("f"));
      writer.close();
    }
    const LocalEntry e = localAt(fileBytes(archivePath()), 0);
    // For 15 June 2024 the field is 44 << 9 | 6 << 5 | 15 = 22735, and 22735 >> 9 gives 44 again.
    QCOMPARE(int(e.date >> 9) + 1980, year);
    QCOMPARE(int(e.date >> 5 & 15), 6);
    QCOMPARE(int(e.date & 31), 15);
    QCOMPARE(int(e.time >> 11), 10);
    QCOMPARE(int(e.time >> 5 & 63), 20);
    QCOMPARE(int(e.time & 31) * 2, second);
  }

  void twoArchivesOfOneContentDifferInTheirHeadersOnly() {
    QByteArray first, second;
    for (QByteArray* out : {&first, &second}) {
      qlm::ZipCryptoWriter writer(archivePath(), kPassword);
      writer.addBytes("a", "same bytes");
      writer.close();
      *out = fileBytes(archivePath());
    }
    QVERIFY(first != second);
    QCOMPARE(localAt(first, 0).data, localAt(second, 0).data);
  }

  void addBytesLeavesTheCallersBytes() {
    QByteArray bytes("lyrics record");
    // If the writer encrypted in place without detaching, both arrays would change, so both are
    // checked.
    const QByteArray shared = bytes;  // shares storage with `bytes`
    qlm::ZipCryptoWriter writer(archivePath(), kPassword);
    writer.addBytes("Lyrics/t.json", bytes);
    QCOMPARE(bytes, QByteArray("lyrics record"));
    QCOMPARE(shared, QByteArray("lyrics record"));
    writer.close();
  }

  void closingTwiceOrAfterAbandonWritesNothing() {
    qlm::ZipCryptoWriter writer(archivePath(), kPassword);
    writer.addBytes("a", "1");
    writer.close();
    const QByteArray closed = fileBytes(archivePath());
    writer.close();
    writer.abandon();
    QCOMPARE(fileBytes(archivePath()), closed);

    qlm::ZipCryptoWriter abandoned(dir_.filePath("b.zip"), kPassword);
    abandoned.addBytes("a", "1");
    abandoned.abandon();
    const QByteArray partial = fileBytes(dir_.filePath("b.zip"));
    abandoned.close();
    QCOMPARE(fileBytes(dir_.filePath("b.zip")), partial);
    // These four bytes open the end record of a zip; an abandoned archive without them can't pass
    // for a complete one.
    QVERIFY(!partial.contains("PK\x05\x06"));
  }

  void refusesWhatAnEntryCannotHold() {
    qlm::ZipCryptoWriter writer(archivePath(), kPassword);
    // The name length is a 16-bit field, so 65536 would wrap to 0. The position still being 0
    // shows that the refusal came before anything was written.
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, writer.addBytes(QString(65536, u'a'), "x"));
    QCOMPARE(writer.position(), 0u);
    writer.addBytes(QString(65535, u'a'), "x");  // the longest name fits

    // A sparse file of 4 GiB - 12 bytes is one byte too many for a 32-bit stored size.
    const QString large = dir_.filePath("large");
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The size is 4294967284; with the 12 header bytes that makes 4294967296, one more than 32
    // bits hold.
    QVERIFY(file.resize(qlm::ZipCryptoWriter::kMaxFileSize + 1));
    file.close();
    const quint64 before = writer.position();
    try {
      writer.addFile("songs/large", large);
      QFAIL("a file too large for an entry was added");
    } catch (const qlm::FileError& error) {
      QCOMPARE(error.path(), large);
      // No system call failed, so there is no errno to report.
      QCOMPARE(error.code(), 0);
      QVERIFY(QString(error.what()).contains("too large for a backup entry"));
    }
    QCOMPARE(writer.position(), before);
  }

  // The second pass reads the song again; the byte counter runs between its chunks, so it can
  // change the file under the writer exactly there.
  void aSongThatChangesBetweenThePassesFails_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("rewritten") << 0 << "changed while it was being backed up";
    QTest::newRow("grown") << 1 << "changed while it was being backed up";
    QTest::newRow("shrunk") << 2 << "file shrank";
  }
  void aSongThatChangesBetweenThePassesFails() {
    QFETCH(int, change);
    QFETCH(QString, message);
    const QString song = dir_.filePath("song.mp3");
    writeBytes(song, QByteArray(3 * 1024 * 1024, 'a'));
    qlm::ZipCryptoWriter writer(archivePath(), kPassword);
    // Runs at each report of the counter, so "grown" may append more than once. The rewritten byte
    // at 2 MiB only counts if the second pass has not read it yet at the first report.
    const auto edit = [&](qint64) {
      QFile file(song);
      QVERIFY(file.open(QIODevice::ReadWrite));
      if (change == 0) file.seek(2 * 1024 * 1024), file.write("b");
      if (change == 1) file.seek(file.size()), file.write("more");
      if (change == 2) file.resize(1024 * 1024 + 5);
    };
    try {
      writer.addFile("songs/song.mp3", song, edit);
      QFAIL("a changing song was archived");
    } catch (const qlm::FileError& error) {
      QVERIFY2(QString(error.what()).contains(message), error.what());
      QCOMPARE(error.path(), song);
    }
  }

 private:
  QString archivePath() const { return dir_.filePath("a.zip"); }
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(ZipCryptoWriterTest)
#include "zip_crypto_writer_test.moc"
