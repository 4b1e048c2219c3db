/*
 * Walks the chain of FLAC metadata blocks by their lengths and inserts an empty block behind one
 * of them.
 */
#include "support/damaged_tags.h"

#include <QtEndian>

namespace qlm::test {

QByteArray withEmptyReservedFlacBlock(QByteArray flac, bool last) {
  constexpr char kLastBlock = char(0x80), kReserved = 10;
  const auto lengthAt = [&](qsizetype at) {
    // The top byte holds the last-block mark and the type; the mask leaves the 24-bit length.
    return qFromBigEndian<quint32>(flac.constData() + at) & 0xFFFFFF;
  };
  qsizetype at = 4;  // behind "fLaC"
  if (last) {
    while (!(flac[at] & kLastBlock)) at += 4 + lengthAt(at);
    flac[at] = char(flac[at] & ~kLastBlock);
  }
  const qsizetype end = at + 4 + lengthAt(at);
  return flac.insert(end, QByteArray(1, char(kReserved | (last ? kLastBlock : 0))) + QByteArray(3, '\0'));
}

}  // namespace qlm::test
