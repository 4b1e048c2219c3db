/*
 * Builds the controller of a phone link from the services of the provider container. Received
 * songs reach the library through a callback into the scan service, while the network addresses
 * and the computer's name are passed as functions, so they are looked up when called and not here.
 */
#include "features/import/phone_link/phone_link_providers.h"

#include "core/db/track_repository.h"
#include "core/net/local_network_addresses.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "features/import/phone_link/transfer_log.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scan_providers.h"
#include "shared/notices/notice_service.h"

namespace qlm {

std::shared_ptr<PhoneLinkController> makePhoneLinkController(ProviderContainer& c) {
  // The callback below captures this shared pointer, so the scan service lives as long as the
  // callback does.
  std::shared_ptr<ScanService> scan = c.shared(scanServiceProvider);
  return std::make_shared<PhoneLinkController>(
      PhoneLinkDeps{c.read(realmProvider), c.read(trackRepositoryProvider), c.read(appStorageProvider),
                    c.read(artworkStoreProvider), c.read(noticeServiceProvider), c.read(clockProvider),
                    c.read(currentTransferLogProvider), c.read(analyticsProvider),
                    [scan](QStringList paths) {
                      return scan->storeAndImport(std::move(paths), QStringLiteral("phone_link"), true);
                    },
                    localNetworkAddresses, computerName});
}

}  // namespace qlm
