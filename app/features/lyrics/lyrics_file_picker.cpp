#include "features/lyrics/lyrics_file_picker.h"

#include <qcoro/qcorosignal.h>
#include <QFileDialog>
#include <memory>

#include "core/l10n/tr.h"

namespace qlm {

Task<std::optional<QString>> DesktopLyricsFilePicker::pickLyricsFile() {
  auto dialog = std::make_unique<QFileDialog>();
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(qlm::tr("Lyrics") + QStringLiteral(" (*.lrc *.txt)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
  const QStringList picked = dialog->selectedFiles();
  if (result != QDialog::Accepted || picked.isEmpty()) co_return std::nullopt;
  co_return picked.first();
}

}  // namespace qlm
