#pragma once
// Stands in for a full disk: a file system shim over the default one whose writes fail, while
// on, the way a full disk's do (errno ENOSPC), but reported as SQLite reports a failed write
// or sync: a plain I/O error, or "database or disk is full". Only files opened while a FullDisk
// lives go through it.
#include <sqlite3.h>

#include <cerrno>
#include <map>
#include <memory>

namespace testsupport {

struct FullDisk {
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs shim{};
  static inline bool on = false;
  static inline int code = SQLITE_IOERR_WRITE;
  static inline std::map<const sqlite3_io_methods*, std::unique_ptr<sqlite3_io_methods>> patched;
  static inline std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> original;

  static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (on) {
      errno = ENOSPC;
      return code;
    }
    return original.at(f->pMethods)->xWrite(f, data, amount, offset);
  }
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    int rc = real->xOpen(real, name, f, flags, outFlags);
    if (rc != SQLITE_OK || !f->pMethods) return rc;
    const sqlite3_io_methods* base = f->pMethods;
    auto& copy = patched[base];
    if (!copy) {
      copy = std::make_unique<sqlite3_io_methods>(*base);
      copy->xWrite = write;
      original[copy.get()] = base;
    }
    f->pMethods = copy.get();
    return rc;
  }
  static int lastError(sqlite3_vfs*, int, char*) { return on ? ENOSPC : errno; }

  FullDisk() {
    real = sqlite3_vfs_find(nullptr);
    shim = *real;
    shim.zName = "tw-full-disk";
    shim.xOpen = open;
    shim.xGetLastError = lastError;
    sqlite3_vfs_register(&shim, 1);
  }
  ~FullDisk() {
    on = false;
    sqlite3_vfs_unregister(&shim);
    sqlite3_vfs_register(real, 1);
  }
};

}  // namespace testsupport
