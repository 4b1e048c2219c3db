#pragma once
// Which files an import of some paths takes in: accepted audio files given directly, and the
// accepted regular files found anywhere below given folders (links are not followed).

#include <QCoroTask>
#include <QStringList>
#include "core/utils/task.h"

namespace qlm {

/// The files of `paths` in input order: a folder contributes its accepted files in the order the
/// file system lists them; a missing path or one of another kind is skipped. Blocking.
QStringList expandImportPaths(const QStringList& paths);

/// expandImportPaths on a worker thread.
Task<QStringList> listImportFiles(QStringList paths);

}  // namespace qlm
