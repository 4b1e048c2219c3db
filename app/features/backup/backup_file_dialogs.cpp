#include "features/backup/backup_file_dialogs.h"

#include <qcoro/qcorosignal.h>
#include <QFileDialog>
#include <memory>

namespace qlm {
namespace {

Task<std::optional<QString>> runDialog(std::unique_ptr<QFileDialog> dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
  const QStringList picked = dialog->selectedFiles();
  if (result != QDialog::Accepted || picked.isEmpty()) co_return std::nullopt;
  co_return picked.first();
}

}  // namespace

Task<std::optional<QString>> DesktopBackupFileDialogs::pickFolder(QString startFolder) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, QString(), startFolder);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  Task<std::optional<QString>> running = runDialog(std::move(dialog));
  co_return co_await running;
}

Task<std::optional<QString>> DesktopBackupFileDialogs::pickFile(QString label, QStringList extensions) {
  auto dialog = std::make_unique<QFileDialog>();
  dialog->setFileMode(QFileDialog::ExistingFile);
  for (QString& extension : extensions) extension.prepend(QStringLiteral("*."));
  dialog->setNameFilter(label + QStringLiteral(" (") + extensions.join(u' ') + u')');
  Task<std::optional<QString>> running = runDialog(std::move(dialog));
  co_return co_await running;
}

}  // namespace qlm
