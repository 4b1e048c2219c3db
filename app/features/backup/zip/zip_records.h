#pragma once
// The byte records of the backup's ZIP layout: local file header, central directory header and
// the end records (with their ZIP64 forms). Every entry is stored (method 0), encrypted with the
// traditional PKWARE cipher and named in UTF-8 (flags 0x0801); no entry has a data descriptor, a
// local extra field or a comment. The phone edition reads these bytes, so they are exact.
//
// Pure functions; any thread.

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <vector>

namespace qlm {

/// MS-DOS date and time of an entry, in local time, to the even second.
struct DosStamp {
  uint16_t time = 0;
  uint16_t date = 0;

  /// The local time of `moment`; years outside 1980..2107 are clamped (month and day kept).
  static DosStamp of(const QDateTime& moment);
};

/// What the central directory needs to know of one written entry.
struct ZipEntryRecord {
  QByteArray name;  ///< UTF-8
  uint32_t crc = 0;
  quint64 plainSize = 0;
  quint64 localHeaderOffset = 0;
  DosStamp stamp;

  /// Entries whose local header starts at or after 4 GiB carry the ZIP64 extra field.
  bool needsZip64Offset() const;
};

namespace zip_records {

/// The highest value of a 32-bit field; at or above it the ZIP64 forms take over.
inline constexpr quint64 kZip64Limit = 0xFFFFFFFFu;
/// The cipher's header before each entry's data.
inline constexpr int kEncryptionHeaderSize = 12;
/// The longest name a 16-bit length field can hold.
inline constexpr int kMaxNameBytes = 0xFFFF;

/// The 30-byte local file header followed by the name.
QByteArray localHeader(const ZipEntryRecord& entry);

/// The 46-byte central directory header, the name and, when the entry needs it, the ZIP64 extra
/// field that carries its local header offset.
QByteArray centralHeader(const ZipEntryRecord& entry);

/// The records after a central directory of `entryCount` headers at `directoryOffset` spanning
/// `directorySize` bytes: the ZIP64 end record and its locator when the archive needs them, then
/// the classic end record. `anyEntryNeedsZip64` is true when some entry carries the extra field.
QByteArray endRecords(quint64 entryCount, quint64 directoryOffset, quint64 directorySize,
                      bool anyEntryNeedsZip64);

}  // namespace zip_records
}  // namespace qlm
