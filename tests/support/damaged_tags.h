#pragma once
// Tags that other programs leave damaged in ways TagLib gives up on, made from sound files.

#include <QByteArray>

namespace qlm::test {

/// The FLAC file `flac` with a metadata block of a reserved type and length 0 right behind its
/// stream info, or, when `last`, behind its last block (the new block then takes the last-block
/// mark).
QByteArray withEmptyReservedFlacBlock(QByteArray flac, bool last = false);

}  // namespace qlm::test
