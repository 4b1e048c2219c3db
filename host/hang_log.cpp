/*
 * Finds the host's log folder from the environment, appends timestamped lines to its log and names
 * and prunes the dumps beside it. logHostEvent creates the folder before appending, while
 * appendHangLogLine opens only the file and drops the line if that fails. Log lines and dump names
 * share one local-time formatter.
 */
#include "host/hang_log.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace qlm::host {
namespace {

// A variable that is set but empty counts as unset.
bool isSet(const char* value) { return value && value[0] != '\0'; }

// Uses localtime_r because the plain call shares one static result between threads. The longest
// format used here gives 19 characters, well within the buffer.
std::string localTime(std::time_t when, const char* format) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

}  // namespace

std::optional<std::string> hostLogDirectoryFor(const char* appData, const char* localAppData,
                                               const char* xdgDataHome, const char* home) {
  std::string base;
  if (isSet(appData) && isSet(localAppData)) {
    base = localAppData;
  } else if (isSet(appData)) {
    // A relative value here ends in no folder at all, whereas a relative XDG_DATA_HOME is passed
    // over in favour of HOME.
    base = appData;
  } else if (isSet(xdgDataHome) && xdgDataHome[0] == '/') {
    base = xdgDataHome;
  } else if (isSet(home)) {
    base = std::string(home) + "/.local/share";
  }
  // Catches both a relative base and the case where no variable was usable.
  if (base.empty() || base[0] != '/') return std::nullopt;
  std::string folder = base + "/com.tessaran/Quilmera/logs";
  // Room for the longest file name written there.
  if (folder.size() + 32 >= PATH_MAX) return std::nullopt;
  return folder;
}

std::optional<std::string> hostLogDirectory() {
  return hostLogDirectoryFor(std::getenv("APPDATA"), std::getenv("LOCALAPPDATA"),
                             std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void appendHangLogLine(const std::string& folder, const std::string& message) {
  const std::string path = folder + "/hang.log";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = localTime(std::time(nullptr), "%Y-%m-%dT%H:%M:%S") + "  " + message + "\n";
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}

void logHostEvent(const std::string& message) {
  const std::optional<std::string> folder = hostLogDirectory();
  if (!folder) return;
  std::error_code ignored;
  std::filesystem::create_directories(*folder, ignored);
  appendHangLogLine(*folder, message);
}

// Fixed-width fields from year to second make the order of names the order of time.
std::string hangDumpName(std::time_t when) { return "hang-" + localTime(when, "%Y%m%d-%H%M%S") + ".dmp"; }

void pruneHangDumps(const std::string& folder) {
  std::vector<std::filesystem::path> dumps;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".dmp") dumps.push_back(it->path());
  }
  std::sort(dumps.begin(), dumps.end());
  constexpr size_t kKept = 4;
  // Adding on the left avoids unsigned wraparound when there are fewer than four dumps. With six,
  // indexes 0 and 1 are removed.
  for (size_t i = 0; i + kKept < dumps.size(); ++i) std::filesystem::remove(dumps[i], error);
}

}  // namespace qlm::host
