/*
 * Wires BackupFlows to the rest of the app. The collaborators (controller, sheets, dialogs,
 * notices, preferences, clock) are read from the container when the provider's function runs. The
 * library facts and the language code are closures instead, evaluated at each call, so a flow sees
 * the track count, the scan state and the language as they are when it asks.
 */
#pragma once
// The backup flows of the settings rows in the provider container.

#include "core/l10n/l10n.h"
#include "core/prefs/preference_store.h"
#include "core/ui/dialog_service.h"
#include "core/ui/user_notices.h"
#include "core/utils/clock.h"
#include "features/backup/backup_file_dialogs.h"
#include "features/backup/backup_flows.h"
#include "features/backup/backup_names.h"
#include "features/backup/backup_providers.h"
#include "features/backup/backup_sheets.h"

namespace qlm {

inline const Provider<BackupFlows> backupFlowsProvider{
    "backupFlowsProvider", [](ProviderContainer& c) {
      // The library closures hold the container by reference, and Parts holds its collaborators by
      // reference too: the flows must not run once the container is gone.
      BackupFlows::Parts parts{
          .controller = c.read(backupControllerProvider),
          .library = {.backupTrackCount = [&c] { return c.read(backupServiceProvider).backupTrackCount(); },
                      .hasLibrary = [&c] { return c.read(backupServiceProvider).hasLibrary(); },
                      .scanning = [&c] { return c.read(scanServiceProvider).state().scanning; }},
          .sheets = c.read(backupSheetsProvider),
          .fileDialogs = c.read(backupFileDialogsProvider),
          .questions = c.read(dialogServiceProvider),
          .notices = c.read(userNoticesProvider),
          .preferences = c.read(sharedPreferencesProvider),
          .clock = c.read(clockProvider),
          .languageCode = [] { return L10n::instance().code(); },
          .documentsFolder = &defaultDocumentsFolder};
      return std::make_shared<BackupFlows>(std::move(parts));
    }};

}  // namespace qlm
