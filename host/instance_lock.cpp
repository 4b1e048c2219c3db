/*
 * Marks the first instance by an flock held on an open descriptor. The InstanceLock from
 * tryAcquire owns that descriptor and records text through it, while recordIn opens the file
 * separately and takes no lock, so it can read while another process holds it.
 */
#include "host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qlm::host {

std::optional<InstanceLock> InstanceLock::tryAcquire(const QByteArray& lockPath, bool* failed) {
  if (failed) *failed = false;
  // Close-on-exec: a program started by the player must not keep the lock alive after it.
  const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (failed) *failed = true;
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK only means that the lock is held elsewhere. errno is read before close, which
    // could overwrite it.
    if (failed) *failed = errno != EWOULDBLOCK;
    ::close(fd);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

bool InstanceLock::record(const QByteArray& text) const {
  // Emptied first, so a shorter text leaves no tail of the old one.
  if (::ftruncate(fd_, 0) != 0) return false;
  return ::pwrite(fd_, text.constData(), size_t(text.size()), 0) == text.size();
}

QByteArray InstanceLock::recordIn(const QByteArray& lockPath) {
  const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char buffer[4096];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  ::close(fd);
  return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// The -1 keeps the moved-from object's destructor from closing the descriptor.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qlm::host
