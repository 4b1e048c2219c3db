/*
 * Puts its own versions of the C library's file calls in front and records those on paths inside
 * one folder. Each wrapper looks up the real function once, hands the path to note and then makes
 * the real call with the same arguments. note filters by folder and thread and fills one
 * process-wide Watch under its mutex. FileCallWatch sets the folder and empties the records when
 * created, and clears the folder when destroyed, which stops the recording.
 */
#include "support/file_call_watch.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdarg>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Watch {
  std::mutex mutex;
  std::string folder;                  // with a trailing slash; empty: no watch
  std::vector<std::string> onMain;     // listings and removals
  std::vector<std::string> allOnMain;  // every call
  int calls = 0;
};

Watch& watch() {
  // Built on first use, because the wrappers can be called from other static initialisers before a
  // global of this file would be ready.
  static Watch instance;
  return instance;
}

// On Linux the main thread's id equals the process id.
bool onMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

// A relative path or one given to *at() with a folder descriptor is taken as it is: the code under
// test names its files by absolute paths.
void note(const char* call, const char* path) {
  if (!path) return;
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  if (w.folder.empty()) return;
  const std::string p(path);
  // The folder ends in a slash: for "/tmp/a/", the path "/tmp/a" passes the first test and
  // "/tmp/a/x" the second, while "/tmp/ab" matches neither.
  if (p + '/' != w.folder && p.compare(0, w.folder.size(), w.folder) != 0) return;
  const std::string_view kind(call);
  // The noted name decides the list: a wrapper that notes any name but these three counts as a
  // listing or removal.
  const bool listingOrRemoval = kind != "stat" && kind != "open" && kind != "mkdir";
  // Counted before the thread test, so that calls made on worker threads are included.
  if (listingOrRemoval) ++w.calls;
  if (!onMainThread()) return;
  const std::string noted = std::string(call) + ' ' + p;
  w.allOnMain.push_back(noted);
  if (listingOrRemoval) w.onMain.push_back(noted);
}

// RTLD_NEXT searches the objects loaded after this one, so it finds the real function; an ordinary
// lookup could find the wrapper again and recurse without end.
template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenCall = int (*)(const char*, int, ...);

int openNoting(OpenCall real, const char* path, int flags, va_list args) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  note("open", path);
  return real(path, flags, mode);
}

}  // namespace

extern "C" {

DIR* opendir(const char* name) {
  static const auto real = next<DIR* (*)(const char*)>("opendir");
  // Noted before the real call, here and in the other wrappers, so that the errno the real call
  // sets reaches the caller untouched.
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

int mkdir(const char* path, mode_t mode) {
  static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
  note("mkdir", path);
  return real(path, mode);
}

int stat(const char* path, struct stat* info) {
  static const auto real = next<int (*)(const char*, struct stat*)>("stat");
  note("stat", path);
  return real(path, info);
}

int lstat(const char* path, struct stat* info) {
  static const auto real = next<int (*)(const char*, struct stat*)>("lstat");
  note("stat", path);
  return real(path, info);
}

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* info) {
  static const auto real = next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
  note("stat", path);
  return real(dirfd, path, flags, mask, info);
}

int access(const char* path, int mode) {
  static const auto real = next<int (*)(const char*, int)>("access");
  note("stat", path);
  return real(path, mode);
}

// open and open64 are one function on 64-bit Linux; Qt calls the second.
int open64(const char* path, int flags, ...) {
  static const auto real = next<OpenCall>("open64");
  va_list args;
  va_start(args, flags);
  const int fd = openNoting(real, path, flags, args);
  va_end(args);
  return fd;
}

int open(const char* path, int flags, ...) {
  static const auto real = next<OpenCall>("open");
  va_list args;
  va_start(args, flags);
  const int fd = openNoting(real, path, flags, args);
  va_end(args);
  return fd;
}

}  // extern "C"

namespace qlm::test {

FileCallWatch::FileCallWatch(const QString& folder) {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  // Absolute and cleaned, to compare with the absolute paths the wrappers see. Symbolic links are
  // not resolved, so the folder must be given by the same path that the code under test uses.
  w.folder = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())).toStdString() + '/';
  w.onMain.clear();
  w.allOnMain.clear();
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

QStringList FileCallWatch::everyCallOnMainThread() const {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  QStringList calls;
  for (const std::string& call : w.allOnMain) calls << QString::fromStdString(call);
  return calls;
}

int FileCallWatch::calls() const {
  Watch& w = watch();
  std::lock_guard lock(w.mutex);
  return w.calls;
}

}  // namespace qlm::test
