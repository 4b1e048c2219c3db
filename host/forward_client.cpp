/*
 * Delivers one framed message over a Unix stream socket and turns the outcome into a
 * ForwardResult. The order of steps matters: the peer's user is checked after connecting but
 * before sending, so no path reaches another user's process. After the whole frame is out, a
 * single answer byte decides between taken and refused.
 */
#include "host/forward_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/forwarded_files.h"
#include "host/posix_socket.h"

namespace qlm::host {
namespace {

ForwardResult fail(std::string& error, const char* what) {
  error = std::string(what) + ": " + std::strerror(errno);
  return ForwardResult::failed;
}

// A stream socket may accept only part of the bytes, so this loops until all are sent.
// MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that would end
// the process.
bool sendAll(int fd, const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

ForwardResult forwardFrame(const QByteArray& socketPath, const QByteArray& frame, int answerTimeoutMs,
                           std::string& error) {
  ScopedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return fail(error, "socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equality is refused too: the zeroed address must keep one byte for the final NUL.
  if (size_t(socketPath.size()) >= sizeof address.sun_path) {
    error = "the socket path is too long";
    return ForwardResult::failed;
  }
  std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == ENOENT || errno == ECONNREFUSED) {
      error = "nobody listens";
      return ForwardResult::notListening;
    }
    return fail(error, "connect");
  }
  if (!peerIsThisUser(fd.get())) {
    error = "the listener belongs to another user";
    return ForwardResult::failed;
  }
  if (!sendAll(fd.get(), frame)) return fail(error, "send");

  pollfd waiting{fd.get(), POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, answerTimeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    error = "no answer within the time limit";
    return ForwardResult::unconfirmed;
  }
  char answer = 0;
  ssize_t n;
  do {
    n = ::recv(fd.get(), &answer, 1, 0);
  } while (n < 0 && errno == EINTR);
  // A peer that closes without answering gives n == 0 and ends as refused, as does any other byte.
  if (n == 1 && answer == kFilesTaken) return ForwardResult::taken;
  if (n < 0) return fail(error, "recv");
  error = "the message was refused";
  return ForwardResult::refused;
}

}  // namespace qlm::host
