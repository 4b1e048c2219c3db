#pragma once
// The track archive of phone share: one small ZIP per track, holding the audio file (under
// "sendingSongs/" for an Android phone, at the top for an iPhone) and, when there is one, its
// cover as "thumbnail.jpg". Both routines block on the disk: run them on a worker thread. Both
// throw ZipError, or FileError for the file system.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/zip/zip_error.h"

namespace qlm {

/// Writes the archive at `archivePath` (replacing one that is there). On failure nothing is left
/// at `archivePath`.
void writeTrackZip(const QString& archivePath, const std::optional<QString>& thumbnailPath, bool android,
                   const QString& audioPath, const QString& entryName);

/// The most audio one received archive may hold, and the largest entry a declared size allows.
inline constexpr qint64 kShareArchiveBudget = 2'147'483'648;

/// Unpacks the audio entries of a received archive into `inboxFolder` (created when missing), each
/// under its cleaned last name part or a free variant of it ("a (2).mp3"); other entries are
/// skipped. An entry never yields more than it declares (when it declares at least one byte), and
/// the archive never more than kShareArchiveBudget. Returns the written files in the archive's
/// order; on any failure removes everything it wrote for this archive and rethrows.
QStringList unpackTrackZip(const QString& archivePath, const QString& inboxFolder);

}  // namespace qlm
