#include "support/file_call_watch.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Watch {
  std::mutex mutex;
  std::string folder;  // with a trailing slash; empty: no watch
  std::vector<std::string> onMain;
  int calls = 0;
};

Watch& watch() {
  static Watch instance;
  return instance;
}

bool onMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

// A relative path or one given to *at() with a folder descriptor is taken as it is: the code under
// test names its files by absolute paths.
void note(const char* call, const char* path) {
  if (!path) return;
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  if (w.folder.empty()) return;
  const std::string p(path);
  if (p + '/' != w.folder && p.compare(0, w.folder.size(), w.folder) != 0) return;
  ++w.calls;
  if (onMainThread()) w.onMain.push_back(std::string(call) + ' ' + p);
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

DIR* opendir(const char* name) {
  static const auto real = next<DIR* (*)(const char*)>("opendir");
  note("opendir", name);
  return real(name);
}

int unlink(const char* path) {
  static const auto real = next<int (*)(const char*)>("unlink");
  note("unlink", path);
  return real(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
  note("unlinkat", path);
  return real(dirfd, path, flags);
}

int rmdir(const char* path) {
  static const auto real = next<int (*)(const char*)>("rmdir");
  note("rmdir", path);
  return real(path);
}

}  // extern "C"

namespace qlm::test {

FileCallWatch::FileCallWatch(const QString& folder) {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  w.folder = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())).toStdString() + '/';
  w.onMain.clear();
  w.calls = 0;
}

FileCallWatch::~FileCallWatch() {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  w.folder.clear();
}

QStringList FileCallWatch::onMainThread() const {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  QStringList calls;
  for (const std::string& call : w.onMain) calls << QString::fromStdString(call);
  return calls;
}

int FileCallWatch::calls() const {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  return w.calls;
}

}  // namespace qlm::test
