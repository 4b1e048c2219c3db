#pragma once
// What a user is told when work that they started fails: one short, translated sentence chosen by
// the kind of failure (a full disk, a damaged or unwritable library, anything else), never the
// technical message, which goes to the log.

#include <QString>
#include <exception>

namespace qlm {

/// The notice text for `failure`, translated into the interface language.
QString failureText(const std::exception& failure);

}  // namespace qlm
