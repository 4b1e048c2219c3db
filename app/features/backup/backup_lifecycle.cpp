#include "features/backup/backup_lifecycle.h"

#include <QDir>
#include <QThreadPool>

#include "core/storage/app_storage.h"
#include "core/utils/worker_task.h"
#include "features/backup/backup_providers.h"

namespace qlm {

Task<void> clearInterruptedBackup(AppStorage& storage) {
  QThreadPool worker;  // awaited below, so it is idle when it goes
  Task<void> removing = runOnWorker(
      worker, [folder = storage.incoming(QStringLiteral("backup"))] { QDir(folder).removeRecursively(); });
  co_await removing;
}

std::optional<Task<void>> stopBackupJobs(ProviderContainer& container) {
  if (!container.has(backupServiceProvider)) return std::nullopt;
  return container.read(backupServiceProvider).stop();
}

}  // namespace qlm
