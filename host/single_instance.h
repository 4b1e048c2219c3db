#pragma once
// One instance per user session, and one player per library. The first start takes the instance
// lock before anything else happens (before Qt is set up and long before the application touches
// its data folders) and keeps it until the process ends; it then listens on the instance socket
// (InstanceServer). A later start, which finds the lock taken, sends its arguments (relative paths
// made absolute) to the first instance in one forwarded-files message, also with no arguments so
// that the first comes to the front, and ends. While the first instance is still starting, or is
// just ending, the second tries again, up to 50 times 100 ms apart; each try first looks whether
// the lock has become free, in which case this start becomes the first instance itself.
//
// The instance lock lives in the session's runtime folder, which two logins of one user do not
// share; so the first instance also locks each of its data folders ("player.lock", which names its
// socket). A start that finds a data folder locked by a player of another session forwards its
// message to that player's socket in the same way, or, when that player cannot be reached, ends
// saying that another player uses this library.

#include <QByteArray>
#include <QList>
#include <optional>
#include <string>
#include <vector>

#include "host/instance_lock.h"
#include "host/instance_place.h"

namespace qlm::host {

inline constexpr char kLibraryLockName[] = "player.lock";

struct InstanceTries {
  int count = 50;
  int intervalMs = 100;
  int answerTimeoutMs = 5000;
};

struct InstanceCheck {
  enum class Role {
    first,         ///< this process runs the player
    forwarded,     ///< the first instance took the arguments: exit 0
    failed,        ///< the arguments did not reach the first instance (`error` says why): exit non-zero
    libraryInUse,  ///< a player of another session uses the data folders and took nothing (`error`)
  };
  Role role = Role::first;
  /// The first instance's lock (none when the rule could not be set up: it runs all the same).
  std::optional<InstanceLock> lock;
  /// Where the first instance listens; none when the rule could not be set up.
  std::optional<InstancePlace> place;
  /// The first instance's locks of its data folders.
  std::vector<InstanceLock> libraryLocks;
  /// For `failed` and `libraryInUse`, and for a first instance that runs without part of the rule.
  std::string error;
};

/// Applies the rule for this start with its command-line arguments; `workingDir` makes relative
/// paths absolute. Reads XDG_RUNTIME_DIR. `dataFolders` are the folders to lock (made when
/// missing); none leaves the data folders out of the rule.
InstanceCheck ensureSingleInstance(const QList<QByteArray>& arguments, const QByteArray& workingDir,
                                   const InstanceTries& tries = {},
                                   const QList<QByteArray>& dataFolders = {});

/// Each argument made absolute against `workingDir`; absolute and empty arguments stay as they are.
QList<QByteArray> absoluteArguments(const QList<QByteArray>& arguments, const QByteArray& workingDir);

}  // namespace qlm::host
