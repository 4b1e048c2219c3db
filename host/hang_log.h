#pragma once
// The host's own log, "hang.log", and the folder it shares with the application's logs. The
// folder is found as the application finds its logs folder: under $LOCALAPPDATA when both
// $APPDATA and $LOCALAPPDATA are set, else under $APPDATA, else under $XDG_DATA_HOME (default
// ~/.local/share), then "com.tessaran/Quilmera/logs". Lines are "<local time>  <message>", each
// written with one append of its own, so the watchdog thread and the UI thread may both write
// without a lock. Nothing here reports a failure: a line that cannot be written is dropped.
//
// Plain POSIX and the standard library: the watchdog thread calls these while the UI thread hangs.

#include <ctime>
#include <optional>
#include <string>

namespace qlm::host {

/// The log folder for these environment values (each may be null); none when the base folder is
/// not an absolute path or the folder's path would be too long to open.
std::optional<std::string> hostLogDirectoryFor(const char* appData, const char* localAppData,
                                               const char* xdgDataHome, const char* home);
/// The log folder for this process's environment.
std::optional<std::string> hostLogDirectory();

/// Appends one line to "hang.log" in `folder`; does nothing when the folder does not exist.
void appendHangLogLine(const std::string& folder, const std::string& message);
/// Appends one line to "hang.log" in the host's log folder, creating the folder when needed.
void logHostEvent(const std::string& message);

/// "hang-YYYYMMDD-HHMMSS.dmp" for the local time of `when`.
std::string hangDumpName(std::time_t when);
/// Deletes the ".dmp" files of `folder` (any name), in the order of their paths, until four are
/// left, so that the next dump makes at most five. Failures are ignored.
void pruneHangDumps(const std::string& folder);

}  // namespace qlm::host
