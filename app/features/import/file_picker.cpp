#include "features/import/file_picker.h"
#include "core/utils/task.h"

#include <qcoro/qcorosignal.h>
#include <QFileDialog>
#include <QPointer>

namespace qlm {

namespace {

// Shows the dialog and waits for it to close; the selection, or nothing when it was cancelled.
Task<QStringList> runDialog(std::unique_ptr<QFileDialog> dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
  if (result != QDialog::Accepted) co_return QStringList{};
  co_return dialog->selectedFiles();
}

}  // namespace

Task<QStringList> DesktopFilePicker::pickFiles(QString filterLabel, QStringList extensions) {
  auto dialog = std::make_unique<QFileDialog>();
  dialog->setFileMode(QFileDialog::ExistingFiles);
  for (QString& ext : extensions) ext.prepend(QLatin1String("*."));
  dialog->setNameFilter(filterLabel + QLatin1String(" (") + extensions.join(u' ') + u')');
  co_return co_await runDialog(std::move(dialog));
}

Task<std::optional<QString>> DesktopFilePicker::pickFolder() {
  auto dialog = std::make_unique<QFileDialog>();
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  const QStringList picked = co_await runDialog(std::move(dialog));
  if (picked.isEmpty()) co_return std::nullopt;
  co_return picked.first();
}

}  // namespace qlm
