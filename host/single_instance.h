#pragma once
// One instance per user session. The first start takes the instance lock before anything else
// happens (before Qt is set up and long before the application touches its data folders) and
// keeps it until the process ends; it then listens on the instance socket (InstanceServer). A
// later start, which finds the lock taken, sends its arguments (relative paths made absolute)
// to the first instance in one forwarded-files message, also with no arguments so that the first
// comes to the front, and ends. While the first instance is still starting, or is just ending,
// the second tries again, up to 50 times 100 ms apart; each try first looks whether the lock has
// become free, in which case this start becomes the first instance itself.

#include <QByteArray>
#include <QList>
#include <optional>
#include <string>

#include "host/instance_lock.h"
#include "host/instance_place.h"

namespace qlm::host {

struct InstanceTries {
  int count = 50;
  int intervalMs = 100;
  int answerTimeoutMs = 5000;
};

struct InstanceCheck {
  enum class Role {
    first,      ///< this process runs the player
    forwarded,  ///< the first instance took the arguments: exit 0
    failed,     ///< the arguments did not reach the first instance (`error` says why): exit non-zero
  };
  Role role = Role::first;
  /// The first instance's lock (none when the rule could not be set up: it runs all the same).
  std::optional<InstanceLock> lock;
  /// Where the first instance listens; none when the rule could not be set up.
  std::optional<InstancePlace> place;
  /// For `failed`, and for a first instance that runs without the rule.
  std::string error;
};

/// Applies the rule for this start with its command-line arguments; `workingDir` makes relative
/// paths absolute. Reads XDG_RUNTIME_DIR.
InstanceCheck ensureSingleInstance(const QList<QByteArray>& arguments, const QByteArray& workingDir,
                                   const InstanceTries& tries = {});

/// Each argument made absolute against `workingDir`; absolute and empty arguments stay as they are.
QList<QByteArray> absoluteArguments(const QList<QByteArray>& arguments, const QByteArray& workingDir);

}  // namespace qlm::host
