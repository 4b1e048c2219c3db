#pragma once
// How phone link writes a failure into its console and transfer-log lines: its kind and its
// message ("FileError: cannot write ...").

#include <QString>
#include <exception>

namespace qlm {

QString describeFailure(const std::exception_ptr& failure);

/// True when the failure is the request's own (an HttpStreamError: a broken body, a cut or silent
/// peer, a body over the limit) rather than the server's.
bool isStreamFailure(const std::exception_ptr& failure);

}  // namespace qlm
