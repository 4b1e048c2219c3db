/*
 * Runs a file dialog as a coroutine: it builds the dialog from the request, suspends until the
 * dialog finishes, then records the picked paths in the shared folders and returns them. The
 * single-path variant awaits the same task and keeps the first entry.
 */
#include "shared/widgets/file_dialog_task.h"

#include <QFileDialog>
#include <memory>

#include "core/utils/signal_wait.h"
#include "shared/widgets/dialog_folders.h"

namespace qlm {

namespace {

QFileDialog::FileMode fileModeOf(FileDialogMode mode) {
  switch (mode) {
    case FileDialogMode::someFiles:
      return QFileDialog::ExistingFiles;
    case FileDialogMode::folder:
      return QFileDialog::Directory;
    case FileDialogMode::oneFile:
      break;
  }
  return QFileDialog::ExistingFile;
}

}  // namespace

Task<QStringList> runFileDialog(std::shared_ptr<DialogFolders> folders, FileDialogRequest request) {
  // Left to itself the dialog would open in the program's working folder.
  const QString startFolder = request.startFolder.isEmpty() ? folders->startFolder() : request.startFolder;
  auto dialog = std::make_unique<QFileDialog>(nullptr, QString(), startFolder);
  // The unique_ptr owns the dialog and its selection is read after it closes, so closing must not
  // delete it.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setFileMode(fileModeOf(request.mode));
  if (request.mode == FileDialogMode::folder) dialog->setOption(QFileDialog::ShowDirsOnly);
  if (!request.extensions.isEmpty()) {
    QStringList patterns;
    for (const QString& extension : request.extensions) patterns.append(QStringLiteral("*.") + extension);
    // With the label "Audio" and the extensions mp3 and flac this gives "Audio (*.mp3 *.flac)".
    dialog->setNameFilter(request.typeLabel + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  dialog->open();
  // A wait that ends without a result counts as a cancelled dialog, which returns an empty list
  // and leaves the remembered folders untouched.
  const int result =
      (co_await nextEmission(dialog.get(), &QFileDialog::finished)).value_or(QDialog::Rejected);
  if (result != QDialog::Accepted) co_return QStringList();
  const QStringList picked = dialog->selectedFiles();
  folders->remember(picked, request.mode == FileDialogMode::folder);
  co_return picked;
}

Task<std::optional<QString>> runFileDialogForOne(std::shared_ptr<DialogFolders> folders,
                                                 FileDialogRequest request) {
  Task<QStringList> running = runFileDialog(std::move(folders), std::move(request));
  const QStringList picked = co_await running;
  if (picked.isEmpty()) co_return std::nullopt;
  co_return picked.first();
}

}  // namespace qlm
