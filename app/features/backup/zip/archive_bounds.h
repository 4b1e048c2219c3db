#pragma once
// Checks an archive from outside must pass before anything of it is unpacked, so that a hostile
// one (a zip bomb, entries that share their bytes, a directory that lies about sizes or counts)
// cannot fill the disk: what it unpacks is bounded by what it states, and what it states by the
// archive's own length and the free room where it goes.
//
// Any thread; blocking.

#include <QList>
#include <QString>
#include <vector>

namespace qlm {

struct ZipDirectoryEntry;

/// Throws BackupException (notABackup) when the entries' stored bytes add up to more than the
/// archive file holds: entries then overlap, or the directory lies about their sizes.
void checkStoredBytes(const std::vector<const ZipDirectoryEntry*>& entries, quint64 fileSize);

/// Throws BackupException (notABackup) when an entry's stated size cannot be what its stored
/// bytes hold: a stored entry holds exactly its size (beside the 12-byte encryption header), and
/// deflate packs at most 1032 bytes into one. Other methods are left to the extraction to refuse.
void checkDeclaredSize(const ZipDirectoryEntry& entry);

/// What unpacking will put into one folder.
struct SpaceNeed {
  QString folder;  ///< need not exist yet; its nearest existing parent is measured
  quint64 bytes = 0;
  quint64 files = 0;
};

/// Throws BackupException (noSpace) when the needs, added up per file system, exceed its free
/// bytes or its free file slots. FileError when a folder cannot be measured.
void checkFreeSpace(const QList<SpaceNeed>& needs);

/// a + b, held at the largest value instead of wrapping around.
quint64 addSizes(quint64 a, quint64 b);

}  // namespace qlm
