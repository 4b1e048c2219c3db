#pragma once
// The state of the backup controller: what the current or last job is, where it stands, and how
// it ended. An immutable value, replaced whole.

#include <QString>
#include <optional>

#include "features/backup/backup_error.h"
#include "features/backup/restore/restore_summary.h"

namespace qlm {

enum class BackupKind { backup, restore };
enum class BackupPhase { idle, working, done, failed };

struct BackupState {
  BackupKind kind = BackupKind::backup;
  BackupPhase phase = BackupPhase::idle;
  double progress = 0;  ///< 0..1, the last value reported while working
  QString fileName;     ///< base name of the backup file being written or read
  qint64 tracks = 0;    ///< tracks written by a finished backup
  std::optional<RestoreSummary> summary;
  std::optional<BackupError> error;
  BackupReason reason = BackupReason::none;  ///< what the user can do about the error, when known

  /// A fresh state for a new job of `kind` on the file `fileName`, working.
  static BackupState starting(BackupKind kind, const QString& fileName) {
    BackupState state;
    state.kind = kind;
    state.phase = BackupPhase::working;
    state.fileName = fileName;
    return state;
  }
  bool operator==(const BackupState&) const = default;
};

}  // namespace qlm
