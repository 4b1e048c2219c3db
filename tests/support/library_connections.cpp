/*
 * Counts the entries of /proc/self/fd that link to the library's WAL file; without such a file the
 * canonical path is empty and the count is 0.
 */
#include "support/library_connections.h"

#include <QDir>
#include <QFileInfo>

namespace qlm::test {

int connectionsTo(const QString& libraryFile) {
  const QString log = QFileInfo(libraryFile + QStringLiteral("-wal")).canonicalFilePath();
  int open = 0;
  for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
    if (!log.isEmpty() && fd.symLinkTarget() == log) ++open;
  return open;
}

}  // namespace qlm::test
