#pragma once
// The plain-text log of phone link, "phone-link.log" in the logs folder: one line per upload,
// refused or duplicate file, failed request and import step, so that a failed transfer can be
// traced afterwards. Nothing reads it back. A line is the local time (ISO 8601 without a zone,
// with microseconds when they are not zero), two blanks and the message. A log that grew past
// 4 MiB is deleted whole when the next link makes its log. Control characters in a message are
// written as escapes (escapedForLog), so every message stays one line. Writing never fails the caller.
// A link's log is made on a worker (open), as its size check waits for the disk; lines are
// written on the UI thread.

#include <QString>
#include <memory>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class TransferLog {
 public:
  static constexpr qint64 maxBytes = 4'194'304;

  /// Deletes the file when it is larger than maxBytes and creates its folder; failures are
  /// ignored. The file itself is created by the first line. Blocking: see open.
  explicit TransferLog(QString file);
  /// The log of `file`, made on the phone link's file workers.
  static Task<std::shared_ptr<TransferLog>> open(QString file);

  const QString& file() const { return file_; }
  /// Appends one line; a failure only loses the line.
  void write(const QString& message) const;

  /// The time prefix of a line written at `epochMicros`, in local time.
  static QString timeText(qint64 epochMicros);

 private:
  QString file_;
};

/// The log of the current link: each link start replaces it; until the first, notes go nowhere.
class CurrentTransferLog {
 public:
  void replace(std::shared_ptr<TransferLog> log) { log_ = std::move(log); }
  void note(const QString& message) const {
    if (log_) log_->write(message);
  }
  const TransferLog* get() const { return log_.get(); }

 private:
  std::shared_ptr<TransferLog> log_;
};

inline const Provider<CurrentTransferLog> currentTransferLogProvider{
    "currentTransferLogProvider", [](ProviderContainer&) { return std::make_shared<CurrentTransferLog>(); }};

}  // namespace qlm
