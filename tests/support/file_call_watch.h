#pragma once
// Which threads list folders and remove files, for tests of work that must stay off the UI
// thread. The test binary defines its own opendir, unlink, unlinkat and rmdir: the dynamic linker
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

  /// The calls made on the main thread so far, as "opendir <path>" or "unlink <path>".
  QStringList onMainThread() const;
  /// How many calls on paths inside the folder ran anywhere, the main thread included.
  int calls() const;
};

}  // namespace qlm::test
