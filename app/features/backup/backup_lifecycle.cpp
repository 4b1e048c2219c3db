/*
 * Passes the start-up removal to the storage and the stop at exit to the backup service.
 */
#include "features/backup/backup_lifecycle.h"

#include "core/storage/app_storage.h"
#include "features/backup/backup_providers.h"

namespace qlm {

Task<void> clearInterruptedBackup(AppStorage& storage) {
  Task<void> removing = storage.removeIncoming(QStringLiteral("backup"));
  co_await removing;
}

std::optional<Task<void>> stopBackupJobs(ProviderContainer& container) {
  // Asked first so that exit does not build the service merely to stop it.
  if (!container.has(backupServiceProvider)) return std::nullopt;
  return container.read(backupServiceProvider).stop();
}

}  // namespace qlm
