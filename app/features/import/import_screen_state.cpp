#include "features/import/import_screen_state.h"

#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/utils/background_task.h"
#include "core/utils/log_categories.h"
#include "shared/notices/notice_service.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/scan/scan_service.h"

namespace qlm {

QString scanProgressText(const ScanProgress& progress) {
  if (progress.cancelling) return qlm::tr("Cancelling…");
  if (progress.total < 1) return qlm::tr("Scanning…");
  return qlm::tr("Importing %@/%@  (+%@ new)", {progress.processed, progress.total, progress.added});
}

ImportScreenState::ImportScreenState(ProviderContainer& c) : c_(c), scan_(c.shared(scanServiceProvider)) {
  connect(scan_.get(), &ScanService::stateChanged, this, &ImportScreenState::progressChanged);
}

ImportScreenState* ImportScreenState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, importScreenStateProvider);
}

bool ImportScreenState::scanning() const { return scan_->state().scanning; }
bool ImportScreenState::cancelling() const { return scan_->state().cancelling; }
QString ImportScreenState::progressText() const { return scanProgressText(scan_->state()); }

void ImportScreenState::pickFiles() {
  runInBackground(c_.read(importServiceProvider).pickAndImportFiles(), lcImport, QStringLiteral("import picked files"),
                  &c_.read(noticeServiceProvider));
}
void ImportScreenState::pickFolder() {
  runInBackground(c_.read(importServiceProvider).pickAndImportFolder(), lcImport,
                  QStringLiteral("import a picked folder"), &c_.read(noticeServiceProvider));
}
void ImportScreenState::cancelScan() { scan_->cancelScan(); }

}  // namespace qlm
