#pragma once
// Where the single-instance rule lives: a folder that only the user can open, in the user's
// runtime folder ($XDG_RUNTIME_DIR), holding the lock file that the first instance keeps locked
// and the socket on which it takes forwarded files. Without a usable runtime folder the place is
// a folder of the same name with the user's id in the system's temporary folder; when the runtime
// folder is too deep for a socket's path (108 bytes), only the socket goes to that short folder,
// under a name of its own for each runtime folder.
//
// Plain POSIX calls: a second start uses this before any part of Qt is set up.

#include <QByteArray>
#include <optional>
#include <string>

namespace qlm::host {

inline constexpr char kInstanceName[] = "com.tessaran.quilmera.single-instance";

struct InstancePlace {
  QByteArray folder;
  QByteArray lockPath;
  QByteArray socketPath;
};

/// The folder for the runtime folder `runtimeDir` (may be null or empty: the fallback), created
/// with mode 0700 when missing. None, with the reason in `error`, when the folder is not a real
/// folder of this user that only this user can open, or no socket path fits in either folder.
std::optional<InstancePlace> prepareInstancePlace(const char* runtimeDir, std::string& error);

}  // namespace qlm::host
