#pragma once
// The sending end of a second start: one connection to the first instance's socket, one framed
// message (see forwarded_files.h), and the wait for its answer. Plain POSIX calls, so that a
// second start never sets up Qt.

#include <QByteArray>
#include <string>

namespace qlm::host {

enum class ForwardResult {
  taken,         ///< the first instance answered that it took the message
  notListening,  ///< nobody listens on the socket (yet, or any more)
  refused,       ///< the first instance closed the connection without taking the message
  unconfirmed,   ///< sent, but no answer within the time limit
  failed,        ///< the connection broke, or the listener is not this user's
};

/// Sends `frame` to the socket at `socketPath` and waits up to `answerTimeoutMs` for the answer.
/// `error` receives the reason of anything but `taken`.
ForwardResult forwardFrame(const QByteArray& socketPath, const QByteArray& frame, int answerTimeoutMs,
                           std::string& error);

}  // namespace qlm::host
