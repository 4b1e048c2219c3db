#include "host/instance_place.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qlm::host {
namespace {

QByteArray baseFolder(const char* runtimeDir) {
  if (runtimeDir && runtimeDir[0] == '/') return QByteArray(runtimeDir) + '/' + kInstanceName;
  const char* tmp = std::getenv("TMPDIR");
  const QByteArray tmpDir = (tmp && tmp[0] == '/') ? QByteArray(tmp) : QByteArray("/tmp");
  return tmpDir + '/' + kInstanceName + '-' + QByteArray::number(uint(::getuid()));
}

}  // namespace

std::optional<InstancePlace> prepareInstancePlace(const char* runtimeDir, std::string& error) {
  InstancePlace place;
  place.folder = baseFolder(runtimeDir);
  place.lockPath = place.folder + "/lock";
  place.socketPath = place.folder + "/socket";

  if (::mkdir(place.folder.constData(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + place.folder.toStdString() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // lstat: a link planted in a shared temporary folder must not lead us elsewhere.
  struct stat info {};
  if (::lstat(place.folder.constData(), &info) != 0) {
    error = "cannot read " + place.folder.toStdString() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    error = place.folder.toStdString() + " is not a folder of this user";
    return std::nullopt;
  }
  if ((info.st_mode & 0077) != 0 && ::chmod(place.folder.constData(), 0700) != 0) {
    error = "cannot make " + place.folder.toStdString() + " private: " + std::strerror(errno);
    return std::nullopt;
  }
  if (size_t(place.socketPath.size()) >= sizeof(sockaddr_un::sun_path)) {
    error = "the socket path " + place.socketPath.toStdString() + " is too long";
    return std::nullopt;
  }
  return place;
}

}  // namespace qlm::host
