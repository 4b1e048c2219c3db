#pragma once
// Which drive the cloud browser shows, and opening and closing it. The browser is a pane of the
// Import section, shown while `cloudBrowserOpenProvider` is set; opening it closes the phone
// screens there and selects the section.

#include "core/di/provider.h"
#include "core/utils/state_cell.h"
#include "features/import/cloud/cloud_drive_id.h"

namespace qlm {

using CloudDriveCell = StateCell<CloudDriveId>;

/// The drive the browser shows (Dropbox at start).
inline const Provider<CloudDriveCell> cloudBrowserDriveProvider{
    "cloudBrowserDriveProvider",
    [](ProviderContainer&) { return std::make_shared<CloudDriveCell>(CloudDriveId::dropbox); }};

/// Shows the browser of `drive` in the Import section.
void openCloudBrowser(ProviderContainer& c, CloudDriveId drive);
/// Back to the Import section's tiles.
void closeCloudBrowser(ProviderContainer& c);

}  // namespace qlm
