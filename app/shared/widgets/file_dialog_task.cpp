#include "shared/widgets/file_dialog_task.h"

#include <QFileDialog>
#include <memory>

#include "core/utils/signal_wait.h"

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

Task<QStringList> runFileDialog(FileDialogRequest request) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, QString(), request.startFolder);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setFileMode(fileModeOf(request.mode));
  if (request.mode == FileDialogMode::folder) dialog->setOption(QFileDialog::ShowDirsOnly);
  if (!request.extensions.isEmpty()) {
    QStringList patterns;
    for (const QString& extension : request.extensions) patterns.append(QStringLiteral("*.") + extension);
    dialog->setNameFilter(request.typeLabel + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  dialog->open();
  const int result =
      (co_await nextEmission(dialog.get(), &QFileDialog::finished)).value_or(QDialog::Rejected);
  if (result != QDialog::Accepted) co_return QStringList();
  co_return dialog->selectedFiles();
}

Task<std::optional<QString>> runFileDialogForOne(FileDialogRequest request) {
  Task<QStringList> running = runFileDialog(std::move(request));
  const QStringList picked = co_await running;
  if (picked.isEmpty()) co_return std::nullopt;
  co_return picked.first();
}

}  // namespace qlm
