/*
 * Presents the state of a shared ScanService to QML. It keeps no copy: each getter reads the
 * service's current progress, and the service's stateChanged is passed on as the property signals.
 */
#include "features/library/scan/scan_status.h"

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/scan/scan_service.h"

namespace qlm {

QString scanProgressText(const ScanProgress& progress) {
  // The order decides what is shown: a cancel hides a library wait, and both hide the numbers. A
  // total of 0 gives the scanning text; 24 of 96 with 5 added gives "Importing 24/96  (+5 new)".
  if (progress.cancelling) return qlm::tr("Cancelling…");
  if (progress.waitingForLibrary) return qlm::tr("Waiting for the library");
  if (progress.total < 1) return qlm::tr("Scanning…");
  return qlm::tr("Importing %@/%@  (+%@ new)", {progress.processed, progress.total, progress.added});
}

ScanStatus::ScanStatus(std::shared_ptr<ScanService> scan) : scan_(std::move(scan)) {
  connect(scan_.get(), &ScanService::stateChanged, this, &ScanStatus::progressChanged);
  connect(scan_.get(), &ScanService::stateChanged, this, &ScanStatus::progressTextChanged);
  // The text is translated when read, so a language change must refresh it even while no scan
  // moves.
  connect(&L10n::instance(), &L10n::changed, this, &ScanStatus::progressTextChanged);
}

ScanStatus* ScanStatus::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, scanStatusProvider);
}

std::shared_ptr<ScanStatus> makeScanStatus(ProviderContainer& c) {
  return std::make_shared<ScanStatus>(c.shared(scanServiceProvider));
}

bool ScanStatus::scanning() const { return scan_->state().scanning; }
bool ScanStatus::cancelling() const { return scan_->state().cancelling; }
QString ScanStatus::progressText() const { return scanProgressText(scan_->state()); }

void ScanStatus::cancelScan() { scan_->cancelScan(); }

}  // namespace qlm
