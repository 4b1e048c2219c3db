/*
 * Wraps SQLite's default VFS so that database and WAL files cannot grow. The constructor copies
 * that VFS, replaces its name, file size and xOpen, and registers the copy as the default.
 * fullOpen then opens the real file in the memory behind each FullFile and installs fullMethods,
 * which forward to the real file, except that fullWrite checks the size first and the fetch pair
 * offers no mapped pages. realVfs and fullVfs are shared by the whole process, so only one
 * FullDiskVfs may live at a time.
 */
#include "support/full_disk_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace qlm::test {

namespace {

// Our file, with the real one of the system's VFS right behind it.
struct FullFile {
  // Must stay the first member: SQLite passes a sqlite3_file pointer, and the methods cast it back
  // to FullFile.
  sqlite3_file base;
  sqlite3_file* real;
  bool limited;  // a database or WAL file: it may not grow
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs fullVfs;

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<FullFile*>(file)->real; }

int fullWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  auto* f = reinterpret_cast<FullFile*>(file);
  if (f->limited) {
    // Asked for at each write, so a truncation lowers the limit as well.
    sqlite3_int64 size = 0;
    if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) return SQLITE_IOERR_FSTAT;
    // In a file of 8192 bytes, a write of 4096 at offset 4096 ends at 8192 and goes through; at
    // offset 8192 it would end at 12288 and is refused before any byte is written.
    if (offset + amount > size) return SQLITE_FULL;
  }
  return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

int fullClose(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }
int fullRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return real(file)->pMethods->xRead(real(file), data, amount, offset);
}
int fullTruncate(sqlite3_file* file, sqlite3_int64 size) {
  return real(file)->pMethods->xTruncate(real(file), size);
}
int fullSync(sqlite3_file* file, int flags) { return real(file)->pMethods->xSync(real(file), flags); }
int fullFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return real(file)->pMethods->xFileSize(real(file), size);
}
int fullLock(sqlite3_file* file, int lock) { return real(file)->pMethods->xLock(real(file), lock); }
int fullUnlock(sqlite3_file* file, int lock) { return real(file)->pMethods->xUnlock(real(file), lock); }
int fullCheckReservedLock(sqlite3_file* file, int* out) {
  return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int fullFileControl(sqlite3_file* file, int op, void* arg) {
  return real(file)->pMethods->xFileControl(real(file), op, arg);
}
int fullSectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
int fullDeviceCharacteristics(sqlite3_file* file) {
  return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int fullShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}
int fullShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void fullShmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }
int fullShmUnmap(sqlite3_file* file, int deleteFlag) {
  return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}
int fullFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  *out = nullptr;  // no memory-mapped pages: every write goes through fullWrite
  (void)file, (void)offset, (void)amount;
  // Success with a null page makes SQLite fall back to xRead.
  return SQLITE_OK;
}
int fullUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  (void)file, (void)offset, (void)page;
  return SQLITE_OK;
}

// Version 3 tells SQLite that the shared-memory methods, which WAL normally needs, and the fetch
// methods are present.
const sqlite3_io_methods fullMethods = {3,
                                        fullClose,
                                        fullRead,
                                        fullWrite,
                                        fullTruncate,
                                        fullSync,
                                        fullFileSize,
                                        fullLock,
                                        fullUnlock,
                                        fullCheckReservedLock,
                                        fullFileControl,
                                        fullSectorSize,
                                        fullDeviceCharacteristics,
                                        fullShmMap,
                                        fullShmLock,
                                        fullShmBarrier,
                                        fullShmUnmap,
                                        fullFetch,
                                        fullUnfetch};

int fullOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<FullFile*>(file);
  // The real VFS's file starts right after ours, in the extra room that szOsFile reserves.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // Rollback journals and temporary files carry other flags and may still grow.
  f->limited = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
  const int rc = realVfs->xOpen(realVfs, name, f->real, flags, outFlags);
  // Without methods of its own SQLite does not close the file; ours then stay unset too.
  f->base.pMethods = f->real->pMethods ? &fullMethods : nullptr;
  return rc;
}

}  // namespace

FullDiskVfs::FullDiskVfs() : previous_(sqlite3_vfs_find(nullptr)) {
  realVfs = previous_;
  // The copy keeps the remaining function pointers and their data, so deleting files or checking
  // for them still runs the system's code.
  fullVfs = *previous_;
  fullVfs.zName = "qlm-full-disk";
  // SQLite allocates one block of this size for each file, so it must hold our part and the real
  // one.
  fullVfs.szOsFile = static_cast<int>(sizeof(FullFile)) + previous_->szOsFile;
  fullVfs.xOpen = fullOpen;
  // The 1 makes it the default, which connections opened without naming a VFS then get.
  sqlite3_vfs_register(&fullVfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
  // fullVfs is static, so a connection still open keeps a valid VFS, and its limit, after this.
  sqlite3_vfs_unregister(&fullVfs);
  sqlite3_vfs_register(previous_, 1);
}

}  // namespace qlm::test
