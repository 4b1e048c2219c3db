#pragma once
// What start-up and the exit sequence do about backup jobs: the start removes what an interrupted
// backup left in the app's folders, the exit stops a running job so that it leaves nothing
// half-written and no thread behind.
//
// UI thread.

#include <optional>

#include "core/utils/task.h"

namespace qlm {

class AppStorage;
class ProviderContainer;

/// Removes the backup's work folder ("backup" in the storage's "incoming" folder) that a backup
/// killed part-way left, with its copies of the phone library. Runs at start-up, before any
/// backup can; the removal runs on the storage's chain and its failures are ignored.
Task<void> clearInterruptedBackup(AppStorage& storage);

/// The exit sequence's stop of a running backup or restore job (see BackupService::stop); none
/// when the backup service was never made.
std::optional<Task<void>> stopBackupJobs(ProviderContainer& container);

}  // namespace qlm
