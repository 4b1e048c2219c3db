/*
 * Wires backup into the provider container. The service is built from the database, the stores,
 * the tag reader and the clock; the controller never gets the service itself, only functions that
 * fetch it from the container when called. The same indirection covers the import scan, the
 * player, the duration prober and the queue, which a restore has to quiet or restart.
 */
#pragma once
// The backup service and its controller in the provider container.

#include "core/audio/audio_player_service.h"
#include "core/db/library_database.h"
#include "core/di/provider.h"
#include "core/lyrics/lyrics_store.h"
#include "core/playback/queue_controller.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "features/backup/backup_controller.h"
#include "features/backup/backup_service.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scan_providers.h"

namespace qlm {

inline const Provider<BackupService> backupServiceProvider{
    "backupServiceProvider", [](ProviderContainer& c) {
      // The service keeps plain references to the database, the artwork store, the storage and the
      // clock, so these must outlive it. The lyrics store comes through c.shared.
      return std::make_shared<BackupService>(
          c.read(realmProvider), c.read(artworkStoreProvider), BackupLyrics(c.shared(lyricsStoreProvider)),
          c.read(appStorageProvider), [](QStringList paths) { return readTagsOf(std::move(paths)); },
          &BackupService::templateFromAssets, c.read(clockProvider));
    }};

/// The controller reads the service and the player's parts only when a job needs them.
inline const Provider<BackupController> backupControllerProvider{
    "backupControllerProvider", [](ProviderContainer& c) {
      // These functions and the ones below capture the container by reference, so it must outlive
      // the controller.
      BackupWork work{
          .createBackup =
              [&c](QString destination, ProgressFn progress) {
                // The service's task is handed on as it is, so its result and its exceptions reach
                // the controller.
                return c.read(backupServiceProvider)
                    .createBackup(std::move(destination), std::move(progress));
              },
          .restore =
              [&c](QString path, ProgressFn progress) {
                return c.read(backupServiceProvider).restore(std::move(path), std::move(progress));
              }};
      RestoreSurroundings surroundings{
          .holdImports = [&c] { return c.read(scanServiceProvider).holdImports(); },
          .releaseImports = [&c] { c.read(scanServiceProvider).releaseImports(); },
          .stopPlayer = [&c] { return c.read(playerServiceProvider).stop(); },
          .releaseProber = [&c] { return c.read(durationProberProvider).letGo(); },
          .clearQueue = [&c] { c.read(queueControllerProvider).clear(); },
          .probeMissing = [&c] { c.read(durationProberProvider).probeMissing(); }};
      // Unlike the parts above, analytics is read at once, while the controller is being made.
      return std::make_shared<BackupController>(std::move(work), std::move(surroundings),
                                                c.read(analyticsProvider));
    }};

}  // namespace qlm
