/*
 * Lays out the ZIP records as bytes, without doing any output. The local and central headers draw
 * their shared fields from the same ZipEntryRecord, so the two descriptions of an entry agree.
 * Sizes stay in 32 bits throughout; only offsets, the directory size and the entry count can move
 * to ZIP64 forms, which centralHeader and endRecords choose separately.
 */
#include "features/backup/zip/zip_records.h"

#include <QDate>
#include <QTime>
#include <algorithm>

namespace qlm {

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50u;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50u;
constexpr uint32_t kZip64EndSignature = 0x06064B50u;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50u;
constexpr uint32_t kEndSignature = 0x06054B50u;

constexpr uint16_t kFlags = 0x0801;  // bit 0: encrypted, bit 11: the name is UTF-8
constexpr uint16_t kStored = 0;
constexpr uint16_t kVersion20 = 20;
constexpr uint16_t kVersion45 = 45;
// The high byte 3 means Unix, which makes readers take the file mode from the external attributes;
// the low byte is the version, 20 here and 45 below.
constexpr uint16_t kMadeByUnix20 = 0x0314;
constexpr uint16_t kMadeByUnix45 = 0x032D;
// The Unix mode sits in the upper 16 bits: 0x81A4 is octal 100644.
constexpr uint32_t kRegularFile0644 = 0x81A40000u;
constexpr uint16_t kZip64ExtraId = 0x0001;
// The record's size field leaves out the signature and itself: 56 bytes in all, less 4 and 8.
constexpr uint64_t kZip64EndRestSize = 44;

// Little-endian record builder.
class Bytes {
 public:
  Bytes& u16(uint16_t v) {
    out_.append(char(v & 0xFF)).append(char(v >> 8));
    return *this;
  }
  // The low half goes first, so the signature 0x04034B50 comes out as the bytes 50 4B 03 04.
  Bytes& u32(uint32_t v) { return u16(uint16_t(v & 0xFFFF)).u16(uint16_t(v >> 16)); }
  Bytes& u64(uint64_t v) { return u32(uint32_t(v & 0xFFFFFFFFu)).u32(uint32_t(v >> 32)); }
  Bytes& bytes(const QByteArray& b) {
    out_.append(b);
    return *this;
  }
  QByteArray toBytes() const { return out_; }

 private:
  QByteArray out_;
};

// The encryption header counts as stored data: 100 plain bytes give 112.
uint32_t storedSize(const ZipEntryRecord& entry) {
  return uint32_t(entry.plainSize + zip_records::kEncryptionHeaderSize);
}

}  // namespace

DosStamp DosStamp::of(const QDateTime& moment) {
  const QDateTime local = moment.toLocalTime();
  const QDate day = local.date();
  const QTime time = local.time();
  // The year has seven bits counted from 1980, so 2107 is the last that fits.
  const int year = std::clamp(day.year(), 1980, 2107);
  // For example, 13:45:31 gives 13 * 2048 + 45 * 32 + 15 = 28079, which reads back as 13:45:30,
  // and 9 March 2024 gives 44 * 512 + 3 * 32 + 9 = 22633.
  return DosStamp{uint16_t(time.hour() * 2048 + time.minute() * 32 + time.second() / 2),
                  uint16_t((year - 1980) * 512 + day.month() * 32 + day.day())};
}

bool ZipEntryRecord::needsZip64Offset() const { return localHeaderOffset >= zip_records::kZip64Limit; }

namespace zip_records {

QByteArray localHeader(const ZipEntryRecord& entry) {
  // The version stays 20 even for an entry beyond 4 GiB, because a local header does not contain
  // its own offset.
  return Bytes()
      .u32(kLocalHeaderSignature)
      .u16(kVersion20)
      .u16(kFlags)
      .u16(kStored)
      .u16(entry.stamp.time)
      .u16(entry.stamp.date)
      .u32(entry.crc)
      .u32(storedSize(entry))
      .u32(uint32_t(entry.plainSize))
      .u16(uint16_t(entry.name.size()))
      .u16(0)
      .bytes(entry.name)
      .toBytes();
}

QByteArray centralHeader(const ZipEntryRecord& entry) {
  const bool zip64 = entry.needsZip64Offset();
  Bytes record;
  // With ZIP64 the 32-bit offset holds 0xFFFFFFFF, which sends the reader to the extra field. Its
  // length of 12 is the id (2), the data size (2) and the 64-bit offset (8).
  record.u32(kCentralHeaderSignature)
      .u16(zip64 ? kMadeByUnix45 : kMadeByUnix20)
      .u16(zip64 ? kVersion45 : kVersion20)
      .u16(kFlags)
      .u16(kStored)
      .u16(entry.stamp.time)
      .u16(entry.stamp.date)
      .u32(entry.crc)
      .u32(storedSize(entry))
      .u32(uint32_t(entry.plainSize))
      .u16(uint16_t(entry.name.size()))
      .u16(zip64 ? 12 : 0)
      .u16(0)  // comment length
      .u16(0)  // disk number start
      .u16(0)  // internal attributes
      .u32(kRegularFile0644)
      .u32(zip64 ? uint32_t(kZip64Limit) : uint32_t(entry.localHeaderOffset))
      .bytes(entry.name);
  // The extra field must directly follow the name, where the header's lengths place it.
  if (zip64) record.u16(kZip64ExtraId).u16(8).u64(entry.localHeaderOffset);
  return record.toBytes();
}

QByteArray endRecords(quint64 entryCount, quint64 directoryOffset, quint64 directorySize,
                      bool anyEntryNeedsZip64) {
  // 0xFFFF is itself the marker for "see the ZIP64 record", so 65534 entries is the most the
  // classic record can state.
  const bool zip64 = entryCount >= 0xFFFF || directoryOffset >= kZip64Limit || directorySize >= kZip64Limit ||
                     anyEntryNeedsZip64;
  Bytes records;
  if (zip64) {
    // The ZIP64 end record starts right where the directory ends: a directory of 1000 bytes at
    // 5000000000 puts it at 5000001000. The locator needs this offset.
    const quint64 zip64EndOffset = directoryOffset + directorySize;
    records.u32(kZip64EndSignature)
        .u64(kZip64EndRestSize)
        .u16(kMadeByUnix45)
        .u16(kVersion45)
        .u32(0)  // this disk
        .u32(0)  // disk of the central directory
        .u64(entryCount)
        .u64(entryCount)
        .u64(directorySize)
        .u64(directoryOffset);
    records.u32(kZip64LocatorSignature).u32(0).u64(zip64EndOffset).u32(1);
  }
  // The classic record always comes last. With ZIP64 its counts, size and offset all become
  // markers, even if only one of them was too large.
  records.u32(kEndSignature)
      .u16(0)
      .u16(0)
      .u16(zip64 ? 0xFFFF : uint16_t(entryCount))
      .u16(zip64 ? 0xFFFF : uint16_t(entryCount))
      .u32(zip64 ? uint32_t(kZip64Limit) : uint32_t(directorySize))
      .u32(zip64 ? uint32_t(kZip64Limit) : uint32_t(directoryOffset))
      .u16(0);
  return records.toBytes();
}

}  // namespace zip_records
}  // namespace qlm
