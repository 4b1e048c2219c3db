#pragma once
// The password of every backup archive, for writing and reading alike. It is a build setting
// (CMake cache value QLM_BACKUP_PASSWORD) because the phone edition uses the same one to read and
// write backups; it is not a user setting, and it is never logged or shown.

#include <QByteArray>

namespace qlm {

/// The password's key bytes: one Latin-1 byte per character.
QByteArray backupPassword();

}  // namespace qlm
