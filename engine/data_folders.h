#pragma once
// Where the application keeps its data; the host reads it too, to lock the library before the
// application starts. The support folder (database, artwork, lyrics, preferences, secure store)
// is $APPDATA/com.tessaran/Quilmera when APPDATA is set, otherwise $XDG_DATA_HOME (default
// ~/.local/share)/com.tessaran/Quilmera. The local data folder (songs, incoming, logs, the
// delete-later list) is the same path moved under $LOCALAPPDATA when both variables are set and
// the support folder lies inside $APPDATA; otherwise the support folder itself.
//
// Needs no application object; creates nothing.

#include <QProcessEnvironment>
#include <QString>

namespace qlm {

struct DataFolders {
  QString support;
  QString local;
};

/// The folders for `env`.
DataFolders dataFoldersFor(const QProcessEnvironment& env);

/// The local data root for a support folder: `folder` moved from under $APPDATA to under
/// $LOCALAPPDATA when both are set and `folder` lies strictly below $APPDATA; else `folder`.
/// Paths are compared exactly (Linux names are case-sensitive).
QString localDataRootFor(const QString& folder, const QProcessEnvironment& env);

}  // namespace qlm
