// The libzip wrapper under the backup and the phone share: what the directory reports, the two
// ways of reading an entry, how its failures are told apart, and the plain writer.
#include <QtTest>

#include <zlib.h>

#include "core/utils/file_error.h"
#include "core/zip/zip_archive_reader.h"
#include "core/zip/zip_archive_writer.h"
#include "support/file_bytes.h"
#include "support/zip_fixture.h"

using namespace qlm;
using test::fileBytes;
using test::FixtureEntry;
using test::writeBytes;

// Lets the table of opening failures hold the kind as a column.
Q_DECLARE_METATYPE(qlm::ZipError::Kind)

namespace {

// Reads until the stream returns 0, which marks the end of the entry. A failure leaves the loop as
// an exception, which the tests below expect from this call as well as from opening the stream.
QByteArray readAll(ZipEntryStream stream) {
  QByteArray all;
  char buffer[7];  // a small buffer, so that every entry takes several reads
  while (const qint64 n = stream.read(buffer, sizeof buffer)) all.append(buffer, n);
  return all;
}

// Undoes the compression of an entry read raw. Negative window bits tell zlib to expect a bare
// deflate stream without its own header and trailer, as zip stores it. Everything is inflated in
// one call into 64 KiB, so the content must fit in that; the song used here has 4500 bytes.
QByteArray inflateRaw(const QByteArray& stored) {
  z_stream stream{};
  inflateInit2(&stream, -MAX_WBITS);
  QByteArray out(1 << 16, Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData()));
  stream.avail_in = uInt(stored.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  inflate(&stream, Z_FINISH);
  out.truncate(qsizetype(stream.total_out));
  inflateEnd(&stream);
  return out;
}

// Zip records the same CRC-32 that zlib computes, so the result can be compared with the
// directory's field directly.
quint32 crcOf(const QByteArray& data) {
  return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  writeBytes(path, bytes);
  return path;
}

}  // namespace

class ZipArchiveTest : public QObject {
  Q_OBJECT
 private slots:
  void writtenEntriesReadBackWithTheirDirectoryFields() {
    QTemporaryDir dir;
    const QByteArray song = QByteArray("la la la ").repeated(500);
    const QString archive = dir.filePath("out.zip");
    ZipArchiveWriter writer(archive);
    writer.addFile(QStringLiteral("Caf\u00e9/song.mp3"), writeFile(dir, "song", song));
    writer.addFile(QStringLiteral("empty.txt"), writeFile(dir, "empty", {}));
    // The reader below depends on this call, as a writer that is never closed leaves no new
    // archive.
    writer.close();

    const ZipArchiveReader reader(archive);
    QCOMPARE(reader.fileSize(), quint64(QFileInfo(archive).size()));
    QCOMPARE(reader.entries().size(), size_t(2));
    const ZipDirectoryEntry& first = reader.entries()[0];
    QCOMPARE(first.name, QStringLiteral("Caf\u00e9/song.mp3"));
    // Method 8 is deflate in the zip format, which is what lets inflateRaw restore the raw bytes
    // further down.
    QCOMPARE(first.method, 8);
    QVERIFY(!first.encrypted);
    QCOMPARE(first.size, quint64(song.size()));
    QCOMPARE(first.crc, crcOf(song));
    QVERIFY(first.compressedSize < first.size);
    QCOMPARE(reader.entries()[1].index, quint64(1));
    QCOMPARE(reader.entries()[1].size, quint64(0));

    QCOMPARE(readAll(reader.openDecoded(first)), song);
    // The raw way must give the bytes exactly as they lie in the archive: as many as the
    // directory's compressed size, and still deflated.
    const QByteArray stored = readAll(reader.openRaw(first));
    QCOMPARE(quint64(stored.size()), first.compressedSize);
    QCOMPARE(inflateRaw(stored), song);
    QCOMPARE(readAll(reader.openDecoded(reader.entries()[1])), QByteArray());
  }

  void rawBytesOfAnEncryptedEntryStayEncrypted() {
    QTemporaryDir dir;
    FixtureEntry locked("locked.bin", "secret content");
    locked.password = QByteArray("pw");
    const QString archive = writeFile(dir, "locked.zip", test::buildZip({locked}));
    const ZipArchiveReader reader(archive);
    const ZipDirectoryEntry& entry = reader.entries().at(0);
    QVERIFY(entry.encrypted);
    // Traditional zip encryption puts a 12-byte header before the data, and "secret content" has
    // 14 bytes, so 26 are stored.
    QCOMPARE(entry.compressedSize, quint64(12 + 14));
    const QByteArray raw = readAll(reader.openRaw(entry));
    QCOMPARE(quint64(raw.size()), entry.compressedSize);
    QVERIFY(!raw.contains("secret"));
    // The decoded way has no password: it refuses instead of handing out ciphertext.
    QVERIFY_THROWS_EXCEPTION(ZipError, readAll(reader.openDecoded(entry)));
  }

  void aDecodedEntryIsCheckedAgainstItsChecksum() {
    QTemporaryDir dir;
    FixtureEntry lying("a.mp3", "some audio bytes");
    // The content itself is intact and only the recorded checksum is wrong, so the two ways of
    // reading must differ: decoding throws, raw reading returns the bytes.
    lying.statedCrc = 0x12345678;
    const QString archive = writeFile(dir, "crc.zip", test::buildZip({lying}));
    const ZipArchiveReader reader(archive);
    QVERIFY_THROWS_EXCEPTION(ZipError, readAll(reader.openDecoded(reader.entries().at(0))));
    // The raw way leaves the checks to its caller.
    QCOMPARE(readAll(reader.openRaw(reader.entries().at(0))), QByteArray("some audio bytes"));
  }

  void failuresToOpenAreToldApart_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ZipError::Kind>("kind");
    QTest::newRow("no archive at all") << QByteArray(5000, 'x') << ZipError::Kind::noArchive;
    QTest::newRow("an empty file") << QByteArray() << ZipError::Kind::noArchive;
    // The bytes begin like a zip entry, but no end record follows, so this counts as no archive
    // rather than a damaged one.
    QTest::newRow("a local header only")
        << QByteArray("PK\x03\x04 not really", 16) << ZipError::Kind::noArchive;
    QByteArray cut = test::buildZip({FixtureEntry("a", "abc")});
    // An end record without a comment closes with the directory's offset in four little-endian
    // bytes and a comment length in two. Size minus 6 is therefore the lowest byte of the offset,
    // which becomes at least 127. The end record itself can still be found, hence damaged and not
    // noArchive.
    cut[cut.size() - 6] = char(0x7F);  // the directory's offset now points past the file
    QTest::newRow("a directory past the end") << cut << ZipError::Kind::damaged;
  }
  void failuresToOpenAreToldApart() {
    QFETCH(QByteArray, bytes);
    QFETCH(ZipError::Kind, kind);
    QTemporaryDir dir;
    const QString archive = writeFile(dir, "bad.zip", bytes);
    try {
      ZipArchiveReader reader(archive);
      QFAIL("opened a broken archive");
    } catch (const ZipError& error) {
      QCOMPARE(error.kind(), kind);
    }
  }

  // A file that is not there is reported as a FileError carrying the system's error code, so a
  // caller can tell it from an archive that exists but cannot be read.
  void aMissingFileIsTheFileSystemsError() {
    QTemporaryDir dir;
    try {
      ZipArchiveReader reader(dir.filePath("gone.zip"));
      QFAIL("opened a missing file");
    } catch (const FileError& error) {
      QCOMPARE(error.code(), ENOENT);
    }
  }

  void storedBytesThatReachPastTheFileEndEarly() {
    QTemporaryDir dir;
    FixtureEntry entry("a.mp3", QByteArray(100, 'a'));
    // The entry claims 100000 stored bytes but has 100. Opening the archive must still work; the
    // shortage has to surface as endsEarly when the entry is read, or a caller would take the
    // shortened data for the whole entry.
    entry.statedCompressedSize = 100'000;
    const QString archive = writeFile(dir, "short.zip", test::buildZip({entry}));
    const ZipArchiveReader reader(archive);
    try {
      readAll(reader.openRaw(reader.entries().at(0)));
      QFAIL("read past the end of the file");
    } catch (const ZipError& error) {
      QCOMPARE(error.kind(), ZipError::Kind::endsEarly);
    }
  }

  void aWriterThatCannotReadItsSourceLeavesNoArchive() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("out.zip");
    ZipArchiveWriter writer(archive);
    // Adding the missing source is not expected to fail. The error comes from close, so a caller
    // has to be ready for it there, and no partial archive may remain.
    writer.addFile(QStringLiteral("a.mp3"), dir.filePath("missing.mp3"));
    QVERIFY_THROWS_EXCEPTION(ZipError, writer.close());
    QVERIFY(!QFile::exists(archive));
  }

  void aWriterThatIsNotClosedWritesNothing() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("out.zip");
    // Existing content shows more than an absent file would: an unclosed writer must neither
    // replace nor truncate what is already at its path.
    writeBytes(archive, "kept");
    {
      // The writer is destroyed at the end of this scope without close, which must discard the
      // added entry.
      ZipArchiveWriter writer(archive);
      writer.addFile(QStringLiteral("a.mp3"), writeFile(dir, "a", "abc"));
    }
    QCOMPARE(fileBytes(archive), QByteArray("kept"));
  }
};

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "zip_archive_test.moc"
