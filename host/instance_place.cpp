#include "host/instance_place.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qlm::host {
namespace {

// The folder of this user in the system's temporary folder.
QByteArray temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const QByteArray tmpDir = (tmp && tmp[0] == '/') ? QByteArray(tmp) : QByteArray("/tmp");
  return tmpDir + '/' + kInstanceName + '-' + QByteArray::number(uint(::getuid()));
}

QByteArray baseFolder(const char* runtimeDir) {
  if (runtimeDir && runtimeDir[0] == '/') return QByteArray(runtimeDir) + '/' + kInstanceName;
  return temporaryFolder();
}

// Creates `folder` with mode 0700 when missing; false, with the reason in `error`, when it is not
// a real folder of this user that only this user can open.
bool preparePrivateFolder(const QByteArray& folder, std::string& error) {
  if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + folder.toStdString() + ": " + std::strerror(errno);
    return false;
  }
  // lstat: a link planted in a shared temporary folder must not lead us elsewhere.
  struct stat info {};
  if (::lstat(folder.constData(), &info) != 0) {
    error = "cannot read " + folder.toStdString() + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    error = folder.toStdString() + " is not a folder of this user";
    return false;
  }
  if ((info.st_mode & 0077) != 0 && ::chmod(folder.constData(), 0700) != 0) {
    error = "cannot make " + folder.toStdString() + " private: " + std::strerror(errno);
    return false;
  }
  return true;
}

// The first instance's QLocalServer binds its socket under a temporary folder beside the path
// ("<folder>/XXXXXX/s") and then renames it into place, so that name must fit too: a path that
// only just fits would otherwise be refused when the first instance listens, and no second start
// could reach it.
bool fitsASocket(const QByteArray& path) {
  constexpr qsizetype kBoundFirst = sizeof("/XXXXXX/s") - 1;
  const qsizetype longest = std::max(path.size(), path.lastIndexOf('/') + kBoundFirst);
  return size_t(longest) < sizeof(sockaddr_un::sun_path);
}

}  // namespace

std::optional<InstancePlace> prepareInstancePlace(const char* runtimeDir, std::string& error) {
  InstancePlace place;
  place.folder = baseFolder(runtimeDir);
  place.lockPath = place.folder + "/lock";
  place.socketPath = place.folder + "/socket";
  if (!preparePrivateFolder(place.folder, error)) return std::nullopt;
  if (fitsASocket(place.socketPath)) return place;

  // A runtime folder too deep for a socket's path: the socket goes to this user's short folder,
  // named after the runtime folder, so that each session still has one of its own. The lock stays
  // in the runtime folder, which a path of any length can name.
  const QByteArray tooLong = place.socketPath;
  const QByteArray shortFolder = temporaryFolder();
  place.socketPath = shortFolder + "/socket-" +
                     QCryptographicHash::hash(place.folder, QCryptographicHash::Sha256).toHex().left(16);
  const auto noPlace = [&](const std::string& why) {
    error = "the socket path " + tooLong.toStdString() + " is too long for a socket (" +
            std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes at most), and " + why;
    return std::nullopt;
  };
  if (!fitsASocket(place.socketPath))
    return noPlace("so is " + place.socketPath.toStdString() + " in the temporary folder");
  std::string shortError;
  if (!preparePrivateFolder(shortFolder, shortError)) return noPlace(shortError);
  return place;
}

}  // namespace qlm::host
