#pragma once
// The file object that the tag reader works on: it opens read handles on one file and remembers
// them, so that `closeOpened` closes every one of them, whatever the reader did. This is what
// lets a file be moved, replaced or deleted right after its tags were read.

#include <QString>
#include <memory>
#include <vector>

namespace TagLib {
class IOStream;
}

namespace qlm {

class TrackedFile {
 public:
  explicit TrackedFile(QString path);
  TrackedFile(const TrackedFile&) = delete;
  TrackedFile& operator=(const TrackedFile&) = delete;
  ~TrackedFile();

  /// Opens a read handle, adds it to the list and returns it (owned by this object).
  /// Throws TagReadError (FileSystem, with errno) when the file cannot be opened.
  TagLib::IOStream* openRead();
  /// Closes every opened handle; a failure to close one does not stop the others. Also run by
  /// the destructor.
  void closeOpened();

 private:
  QString path_;
  std::vector<std::unique_ptr<TagLib::IOStream>> handles_;
};

}  // namespace qlm
