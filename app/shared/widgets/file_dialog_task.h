#pragma once
// The desktop's own file dialog (Qt Widgets) as a task: opened without a nested event loop, it
// completes when the user closes it. The one piece behind every file and folder picker of the
// program (import, lyrics, covers, backups); each says only what it asks for. UI thread only.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/utils/task.h"

namespace qlm {

enum class FileDialogMode {
  oneFile,    ///< one existing file
  someFiles,  ///< one or more existing files
  folder,     ///< one existing folder; only folders are listed
};

struct FileDialogRequest {
  FileDialogMode mode = FileDialogMode::oneFile;
  /// The one type group the dialog offers: "<typeLabel> (*.<extension> ...)"; no extensions, no
  /// filter. Extensions are written without dots, in every spelling the dialog should match.
  QString typeLabel{};
  QStringList extensions{};
  /// Where the dialog opens; empty for where the user last picked something (`DialogFolders`).
  QString startFolder{};
};

class DialogFolders;

/// The chosen paths; empty when the dialog was cancelled. `folders` learns where they lie.
Task<QStringList> runFileDialog(std::shared_ptr<DialogFolders> folders, FileDialogRequest request);
/// The first chosen path; nothing when the dialog was cancelled.
Task<std::optional<QString>> runFileDialogForOne(std::shared_ptr<DialogFolders> folders,
                                                 FileDialogRequest request);

}  // namespace qlm
