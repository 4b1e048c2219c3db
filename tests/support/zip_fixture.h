#pragma once
// Hand-made ZIP archives for the readers' tests: plain or encrypted, stored or deflated entries
// whose directory fields can be made to lie (sizes, checksums, offsets), as hostile archives do.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include "support/file_bytes.h"

namespace qlm::test {

struct FixtureEntry {
  FixtureEntry(QByteArray entryName, QByteArray plain, bool deflated = false)
      : name(std::move(entryName)), data(std::move(plain)), deflate(deflated) {}

  QByteArray name;
  QByteArray data;  ///< the plain bytes
  bool deflate = false;
  std::optional<QByteArray> password;  ///< encrypts the entry with the traditional cipher
  // Lies of the central directory:
  std::optional<quint64> statedSize;  ///< uncompressed size
  std::optional<quint32> statedCrc;
  std::optional<quint64> statedCompressedSize;
  std::optional<int> sharesDataOf;  ///< points at an earlier entry's local header
  std::optional<int> statedMethod;
  // Damage of the local header:
  std::optional<quint16> localExtraLength;  ///< claims an extra field that is not there
};

/// The raw deflate form of `data`.
QByteArray rawDeflate(const QByteArray& data);

/// A complete archive of `entries`: local headers and data, central directory, end record.
QByteArray buildZip(const QList<FixtureEntry>& entries);

}  // namespace qlm::test
