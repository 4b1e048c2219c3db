#pragma once
// What the desktop services (exit sequence, media controls, open-files service) need of the
// library, which core cannot see: start-up fills this with the library's own calls.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

struct DesktopHooks {
  /// The library's import entry: stores the files and imports them with the source tag; gives, per
  /// path in order, its stored path or none when it could not be stored.
  std::function<Task<QList<std::optional<QString>>>(QStringList paths, QString source)> storeAndImport;
  /// Closes the duration prober when it has been made; none when it never was (it is not made for
  /// this).
  std::function<std::optional<Task<>>()> closeDurationProber;
  /// Stops a running backup or restore job (it removes what it half wrote) and completes when its
  /// thread has ended; none when no backup was ever started. May be empty.
  std::function<std::optional<Task<>>()> stopBackupJobs;
  /// Ends a running phone-share exchange and removes its temporary folders; none when phone share
  /// was never opened. May be empty.
  std::function<std::optional<Task<>>()> stopPhoneShare;
  /// Completes when the tag saves that have begun have written both their file and their record;
  /// none when the track editor was never made. May be empty.
  std::function<std::optional<Task<>>()> finishSaves;
  /// The file of an artwork id when the artwork store has one.
  std::function<std::optional<QString>(const QString& artworkId)> artworkFile;
};

/// Fixed: start-up fills it.
inline const Provider<DesktopHooks> desktopHooksProvider{"desktopHooksProvider"};

}  // namespace qlm
