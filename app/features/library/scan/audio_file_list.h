#pragma once
// Which files an import of some paths takes in: accepted audio files given directly, and the
// accepted regular files found anywhere below given folders (links are not followed).
//
// A name that is not valid UTF-8 cannot be held in a text path: such a file can be seen in its
// folder but never opened by the path the program would use. It is listed apart, so that the
// import counts it as a file that could not be imported instead of losing it without a word.

#include <QCoroTask>
#include <QStringList>
#include "core/utils/task.h"

namespace qlm {

struct ImportFileList {
  /// The files to import, in input order.
  QStringList files;
  /// The size in bytes of each of `files` when it was listed.
  QList<qint64> sizes;
  /// Accepted audio files whose names are not valid UTF-8, as they can be shown (U+FFFD for the
  /// bytes that are not).
  QStringList unnamed;
};

/// The files of `paths` in input order: a folder contributes its accepted files in the order the
/// file system lists them; a missing path or one of another kind is skipped. Blocking.
ImportFileList expandImportPaths(const QStringList& paths);

/// expandImportPaths on a worker thread.
Task<ImportFileList> listImportFiles(QStringList paths);

}  // namespace qlm
