#pragma once
// While it lives, every write that would make a file of this process larger than the limit fails
// with EFBIG. Unlike permission bits this also works for root, so tests can make writes fail.

#include <sys/resource.h>

namespace qlm::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace qlm::test
