#pragma once
// The first instance's lock: an exclusive flock(2) on the lock file, held for the life of the
// process. The kernel drops it when the process ends, however it ends, so a killed instance never
// leaves a lock behind.

#include <QByteArray>
#include <optional>

namespace qlm::host {

class InstanceLock {
 public:
  /// Takes the lock without waiting; none when another process holds it. `failed` (may be null)
  /// tells whether the file could not be opened or locked for another reason.
  static std::optional<InstanceLock> tryAcquire(const QByteArray& lockPath, bool* failed = nullptr);

  /// Replaces the lock file's content with `text` (the holder's socket, for a later start to
  /// read); false when it could not be written.
  bool record(const QByteArray& text) const;
  /// What the holder of the lock file at `lockPath` recorded; empty when nothing can be read.
  static QByteArray recordIn(const QByteArray& lockPath);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace qlm::host
