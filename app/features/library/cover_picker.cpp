/*
 * Lets the user pick one image in a file dialog, with the coroutine suspended, not the thread
 * blocked, until the dialog finishes.
 */
#include "features/library/cover_picker.h"

#include <qcoro/qcorosignal.h>
#include <QFileDialog>
#include <memory>

namespace qlm {

Task<std::optional<QString>> DesktopCoverPicker::pickImage(QString label) {
  auto dialog = std::make_unique<QFileDialog>();
  // The unique_ptr owns the dialog, which must outlive its closing because the selection is read
  // afterwards.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Some desktop dialogs match patterns case-sensitively: both spellings are listed.
  dialog->setNameFilter(label + QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.JPG *.JPEG *.PNG *.WEBP)"));
  dialog->open();
  const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
  const QStringList picked = dialog->selectedFiles();
  // Cancelling gives nullopt, as does an empty selection.
  if (result != QDialog::Accepted || picked.isEmpty()) co_return std::nullopt;
  co_return picked.first();
}

}  // namespace qlm
