#pragma once
// Which threads list folders, test, open, make and remove files, for tests of work that must stay
// off the UI thread. The test binary defines its own opendir, unlink, unlinkat, rmdir, mkdir,
// stat, lstat, statx, access, open and open64: the dynamic linker
// binds every caller in the process (Qt's QDirIterator and QFile::remove, our posix helpers) to
// them before the C library's, and each passes the call on unchanged. While a watch exists, every
// such call on a path inside its folder that runs on the main thread is noted.
//
// One watch at a time; create and destroy it on the main thread.

#include <QString>
#include <QStringList>

namespace qlm::test {

class FileCallWatch {
 public:
  explicit FileCallWatch(const QString& folder);
  ~FileCallWatch();
  FileCallWatch(const FileCallWatch&) = delete;
  FileCallWatch& operator=(const FileCallWatch&) = delete;

  /// The listings and removals made on the main thread so far, as "opendir <path>",
  /// "unlink <path>", "unlinkat <path>" or "rmdir <path>".
  QStringList onMainThread() const;
  /// Every call made on the main thread so far: those of onMainThread, and "mkdir <path>",
  /// "open <path>" and "stat <path>" (for stat, lstat, statx and access).
  QStringList everyCallOnMainThread() const;
  /// How many listings and removals of paths inside the folder ran anywhere, the main thread
  /// included.
  int calls() const;
};

}  // namespace qlm::test
