#pragma once
// Small helpers for the instance socket's file descriptors.

#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace qlm::host {

/// Owns one file descriptor and closes it.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

/// True when the process at the other end of the connected local socket `fd` runs as this user.
inline bool peerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  return peer.uid == ::getuid();
}

}  // namespace qlm::host
