#pragma once
// The providers of the cloud import: the shared patient client, the drives' hosts and client
// factory, the browser sign-in and the account controller. Tests override the first four to put
// fake drives on loopback.

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/ui/dialog_service.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_accounts.h"
#include "features/import/cloud/cloud_browser_opening.h"
#include "features/import/cloud/cloud_downloads.h"
#include "features/import/cloud/cloud_drive_factory.h"
#include "features/import/cloud/cloud_library_names.h"
#include "features/import/cloud/cloud_sign_in.h"
#include "features/import/cloud/network_http_client.h"
#include "features/import/cloud/oauth/oauth_flow.h"
#include "features/import/cloud/oauth/token_store.h"
#include "features/import/cloud/patient_client.h"
#include "features/library/library_tracks.h"
#include "features/library/scan/scan_providers.h"
#include "shared/widgets/dialog_requests.h"

namespace qlm {

/// The one patient client of every cloud request (https only).
inline const Provider<HttpClient> cloudHttpProvider{
    "cloudHttpProvider", [](ProviderContainer& c) -> std::shared_ptr<HttpClient> {
      return std::make_shared<PatientClient>(std::make_unique<NetworkHttpClient>(UrlPolicy{}),
                                             c.read(clockProvider));
    }};

inline const Provider<CloudDriveFactory> cloudDriveFactoryProvider{
    "cloudDriveFactoryProvider", [](ProviderContainer&) { return std::make_shared<CloudDriveFactory>(); }};

inline const Provider<LoopbackOAuth> loopbackOAuthProvider{
    "loopbackOAuthProvider",
    [](ProviderContainer& c) { return std::make_shared<LoopbackOAuth>(c.read(clockProvider)); }};

inline const Provider<CloudAccountsController> cloudAccountsProvider{
    "cloudAccountsProvider", [](ProviderContainer& c) {
      return std::make_shared<CloudAccountsController>(CloudAccountsController::Services{
          c.read(tokenStoreProvider), c.read(cloudHttpProvider), c.read(clockProvider),
          c.read(cloudDriveFactoryProvider), c.read(loopbackOAuthProvider),
          c.read(sharedPreferencesProvider)});
    }};

/// The download queue; sign-out of a drive cancels its downloads through it.
inline const Provider<CloudDownloadController> cloudDownloadsProvider{
    "cloudDownloadsProvider", [](ProviderContainer& c) {
      CloudAccountsController& accounts = c.read(cloudAccountsProvider);
      // The library's scan service is read when the first files are handed over, not before. It is
      // not kept alive by the import: when the container goes, the import gives up.
      auto importer = [&c](QStringList paths, std::function<bool()> stop) -> Task<> {
        return [](ScanService& scan, QStringList paths, std::function<bool()> stop) -> Task<> {
          co_await scan.storeAndImport(std::move(paths), QStringLiteral("cloud"), true, std::move(stop));
        }(c.read(scanServiceProvider), std::move(paths), std::move(stop));
      };
      auto downloads = std::make_shared<CloudDownloadController>(CloudDownloadController::Services{
          accounts, c.read(cloudHttpProvider), c.read(appStorageProvider), c.read(clockProvider), importer});
      accounts.setCancelDownloads([weak = std::weak_ptr(downloads)](CloudDriveId drive) {
        if (const auto queue = weak.lock()) queue->cancelDrive(drive);
      });
      return downloads;
    }};

/// What a drive's tile does: a signed-in drive, or one just signed in, opens its browser.
inline const Provider<CloudSignIn> cloudSignInProvider{
    "cloudSignInProvider", [](ProviderContainer& c) {
      return std::make_shared<CloudSignIn>(
          c.read(cloudAccountsProvider),
          std::make_shared<DialogLayerSignInPrompt>(c.read(dialogRequestsProvider)),
          c.read(dialogServiceProvider), c.read(analyticsProvider),
          [&c](CloudDriveId drive) { openCloudBrowser(c, drive); });
    }};

/// The file names of the library's songs, for the browser's "In library" rows.
inline const Provider<CloudLibraryNames> cloudLibraryNamesProvider{
    "cloudLibraryNamesProvider",
    [](ProviderContainer& c) { return std::make_shared<CloudLibraryNames>(c.shared(allTracksProvider)); }};

}  // namespace qlm
