/*
 * Wires the phone-share controller to the container's repositories, the local address list and the
 * default server settings, and routes received files into the library scan's import.
 */
#include "features/import/phone_share/phone_share_providers.h"

#include "core/db/track_repository.h"
#include "core/net/local_network_addresses.h"
#include "core/storage/app_storage.h"
#include "core/utils/task.h"
#include "features/import/phone_share/phone_share_server.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scan_providers.h"

namespace qlm {

std::shared_ptr<PhoneShareController> makePhoneShareController(ProviderContainer& c) {
  // The import function below keeps a copy of this pointer, so the scan service lives at least as
  // long as that function.
  std::shared_ptr<ScanService> scan = c.shared(scanServiceProvider);
  return std::make_shared<PhoneShareController>(
      PhoneShareDeps{c.read(trackRepositoryProvider), c.read(appStorageProvider),
                     c.read(artworkStoreProvider), c.read(clockProvider),
                     [scan](QStringList paths) -> Task<void> {
                       // `scan` belongs to the closure, not to the coroutine's frame; it is read
                       // before the await and not touched after it.
                       Task<QList<std::optional<QString>>> importing =
                           scan->storeAndImport(std::move(paths), QStringLiteral("phone_share"), true);
                       co_await std::move(importing);
                     },
                     localNetworkAddresses, PhoneShareServer::defaultSettings()});
}

}  // namespace qlm
