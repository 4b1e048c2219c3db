#pragma once
// The progress of one backup job as a share of its bytes, reported in steps of at least 0.005 so
// that the caller's thread gets at most about 200 messages per job.
//
// Lives on the job's worker thread.

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <functional>

#include "features/backup/backup_error.h"

namespace qlm {

using ProgressFn = std::function<void(double)>;

/// Ends a job whose owner asked its thread to stop (the program is closing): called between the
/// chunks of its work, it throws BackupException (failed, "stopped"), and the job then removes
/// what it half wrote as for any failure.
inline void stopWhenAsked() {
  if (QThread::currentThread()->isInterruptionRequested())
    throw BackupException(BackupError::failed, QStringLiteral("stopped"));
}

class BackupProgress {
 public:
  static constexpr double kStep = 0.005;

  BackupProgress(qint64 totalBytes, ProgressFn report) : total_(totalBytes), report_(std::move(report)) {}

  /// Counts `bytes` more as done and reports the share when it has grown by a step since the last
  /// report, or, with `alwaysAtEnd`, whenever it has reached 1.
  /// Throws BackupException when the job is asked to stop (stopWhenAsked).
  void add(qint64 bytes, bool alwaysAtEnd = false) {
    stopWhenAsked();
    done_ += bytes;
    const double value = total_ <= 0 ? 1.0 : std::clamp(double(done_) / double(total_), 0.0, 1.0);
    if (value >= last_ + kStep || (alwaysAtEnd && value >= 1.0)) {
      last_ = value;
      if (report_) report_(value);
    }
  }

 private:
  qint64 total_;
  qint64 done_ = 0;
  double last_ = -1;
  ProgressFn report_;
};

}  // namespace qlm
