/*
 * Turns a Unix signal into a Qt signal by way of a socket pair. The handler writes one byte to one
 * end, the notifier wakes the event loop at the other, and readSignals emits the number there. The
 * write end is a file-level variable, because a signal handler gets no object.
 */
#include "core/platform/exit_signals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace qlm {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe; the handler may touch nothing else.
volatile sig_atomic_t writeFd = -1;

void setAction(void (*handler)(int)) {
  // SA_RESTART lets system calls that a signal interrupts elsewhere in the program resume where
  // they can, instead of failing with EINTR.
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

extern "C" void onExitSignal(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // The socket does not block: when its buffer is full, the byte is dropped and the handler still
  // returns.
  if (writeFd >= 0) (void)!::write(writeFd, &number, 1);
  errno = savedErrno;
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
    throw std::system_error(errno, std::generic_category(), "exit signals: socketpair");
  }
  readFd_ = fds[0];
  writeFd = fds[1];
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ExitSignals::readSignals);
  // Last, so that a signal finds the descriptor ready.
  setAction(onExitSignal);
}

ExitSignals::~ExitSignals() {
  // The handlers go first and the notifier before its descriptor; writeFd is cleared before the
  // close, so no late write hits a closed number.
  setAction(SIG_DFL);
  notifier_.reset();
  const int fd = writeFd;
  writeFd = -1;
  ::close(fd);
  ::close(readFd_);
}

void ExitSignals::readSignals() {
  unsigned char numbers[16];
  ssize_t count;
  // Reads until the socket is empty, as one wake-up can stand for several signals.
  while ((count = ::read(readFd_, numbers, sizeof numbers)) > 0) {
    setAction(SIG_DFL);
    for (ssize_t i = 0; i < count; ++i) emit exitRequested(numbers[i]);
  }
}

}  // namespace qlm
