/*
 * Opens and closes the browser by setting shared state cells. The open flag is set last, when the
 * drive and section are already in place.
 */
#include "features/import/cloud/cloud_browser_opening.h"

#include "shared/navigation/screen_flags.h"

namespace qlm {

void openCloudBrowser(ProviderContainer& c, CloudDriveId drive) {
  c.read(cloudBrowserDriveProvider).set(drive);
  c.read(phoneShareOpenProvider).set(false);
  c.read(phoneLinkOpenProvider).set(false);
  c.read(selectedSectionProvider).set(AppSection::importSrc);
  c.read(cloudBrowserOpenProvider).set(true);
}

void closeCloudBrowser(ProviderContainer& c) { c.read(cloudBrowserOpenProvider).set(false); }

}  // namespace qlm
