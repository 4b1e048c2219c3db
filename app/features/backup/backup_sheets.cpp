#include "features/backup/backup_sheets.h"

#include <QScopeGuard>

#include "core/di/qml_container.h"
#include "core/utils/signal_wait.h"
#include "features/backup/backup_save_sheet.h"

namespace qlm {

void BackupProgressSheet::close() {
  if (closed_) return;
  closed_ = true;
  emit closed();
}

BackupSheets* BackupSheets::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, backupSheetsProvider);
}

Task<void> BackupSheets::showSaveSheet(BackupSaveSheet& sheet) {
  if (!hasHost()) {
    sheet.dismiss();
    co_return;
  }
  emit saveSheetRequested(&sheet);
  if (!sheet.isDone()) co_await nextEmission(&sheet, &BackupSaveSheet::finished);
}

Task<void> BackupSheets::showProgress() {
  if (!hasHost()) co_return;
  // The sheet's view may still hold it while it fades out: it goes with the event loop's next turn.
  auto* sheet = new BackupProgressSheet();
  const auto later = qScopeGuard([sheet] { sheet->deleteLater(); });
  emit progressSheetRequested(sheet);
  if (!sheet->isClosed()) co_await nextEmission(sheet, &BackupProgressSheet::closed);
}

}  // namespace qlm
