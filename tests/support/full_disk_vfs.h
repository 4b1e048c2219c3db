#pragma once
// While it lives, SQLite connections opened from then on (a worker's own connection to the library,
// say) find their disk full: a write that would make a database or WAL file larger than it is
// fails with SQLITE_FULL, as on a disk without free room. Writes inside a file's current size (a
// WAL reused after a checkpoint) still succeed, so the first commits may go through. Connections
// opened before are not affected.

struct sqlite3_vfs;

namespace qlm::test {

class FullDiskVfs {
 public:
  FullDiskVfs();
  ~FullDiskVfs();
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

 private:
  sqlite3_vfs* previous_;
};

}  // namespace qlm::test
