#pragma once
// How phone link writes a failure into its console and transfer-log lines: its kind and its
// message ("FileError: cannot write ...").

#include <QString>
#include <exception>

namespace qlm {

QString describeFailure(const std::exception_ptr& failure);

}  // namespace qlm
