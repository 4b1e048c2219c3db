/*
 * Assembles a ZIP archive in memory, with local headers and data in one byte array and the central
 * directory in a second that is appended at the end, before the end record. An entry is deflated
 * first and encrypted second, while its checksum and plain size come from the untouched bytes.
 * Most overrides change only the directory, so it can contradict the local header that a reader
 * finds through it.
 */
#include "support/zip_fixture.h"

#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "features/backup/zip/zip_crypto.h"

namespace qlm::test {

namespace {

// Low byte first, as ZIP demands: 0x04034B50 comes out as 50 4B 03 04.
void u16(QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void u32(QByteArray& out, quint32 v) {
  u16(out, quint16(v & 0xFFFF));
  u16(out, quint16(v >> 16));
}

}  // namespace

QByteArray rawDeflate(const QByteArray& data) {
  z_stream stream{};
  // Negative window bits give bare deflate data without zlib's header and trailer, the form ZIP
  // method 8 holds.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<char> out(deflateBound(&stream, uLong(data.size())) + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  const QByteArray result(out.data(), qsizetype(stream.total_out));
  deflateEnd(&stream);
  return result;
}

QByteArray buildZip(const QList<FixtureEntry>& entries) {
  QByteArray archive, directory;
  std::vector<quint32> offsets;
  for (const FixtureEntry& e : entries) {
    const quint32 crc = Crc32::of(e.data);
    QByteArray stored = e.deflate ? rawDeflate(e.data) : e.data;
    quint16 flags = 0x0800;
    if (e.password) {
      flags |= 1;
      QByteArray header(12, '\x5A');
      // The last header byte repeats the checksum's top byte, by which a reader tests the
      // password. Header and data must pass through the same keys in this order, because the key
      // state advances with every byte. Five stored bytes become 17.
      header[11] = char(crc >> 24);
      ZipCryptoKeys keys(*e.password);
      keys.encrypt(header.data(), header.size());
      keys.encrypt(stored.data(), stored.size());
      stored.prepend(header);
    }
    const quint16 method = quint16(e.statedMethod.value_or(e.deflate ? 8 : 0));
    // The index must name an earlier entry; sharers record an offset too, so positions match
    // `entries`.
    const quint32 offset = e.sharesDataOf ? offsets[size_t(*e.sharesDataOf)] : quint32(archive.size());
    offsets.push_back(offset);
    if (!e.sharesDataOf) {
      QByteArray local;
      u32(local, 0x04034B50);
      u16(local, 20);
      u16(local, flags);
      u16(local, method);
      u32(local, 0);  // time and date
      u32(local, crc);
      u32(local, quint32(stored.size()));
      u32(local, quint32(e.data.size()));
      u16(local, quint16(e.name.size()));
      u16(local, e.localExtraLength.value_or(0));
      archive += local + e.name + stored;
    }
    QByteArray central;
    u32(central, 0x02014B50);
    u16(central, 0x0314);
    u16(central, 20);
    u16(central, flags);
    u16(central, method);
    u32(central, 0);
    u32(central, e.statedCrc.value_or(crc));
    u32(central, quint32(e.statedCompressedSize.value_or(quint64(stored.size()))));
    u32(central, quint32(e.statedSize.value_or(quint64(e.data.size()))));
    u16(central, quint16(e.name.size()));
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u32(central, 0x81A40000u);
    u32(central, offset);
    directory += central + e.name;
  }
  const quint32 directoryOffset = quint32(archive.size());
  archive += directory;
  u32(archive, 0x06054B50);
  u16(archive, 0);
  u16(archive, 0);
  u16(archive, quint16(entries.size()));
  u16(archive, quint16(entries.size()));
  u32(archive, quint32(directory.size()));
  u32(archive, directoryOffset);
  u16(archive, 0);
  return archive;
}

}  // namespace qlm::test
