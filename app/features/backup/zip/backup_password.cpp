#include "features/backup/zip/backup_password.h"

// The build passes the password hex-encoded, so that any character survives the compiler's
// command line.
#ifndef QLM_BACKUP_PASSWORD_HEX
#error "QLM_BACKUP_PASSWORD_HEX must be defined by the build"
#endif

namespace qlm {

QByteArray backupPassword() {
  static const QByteArray password = QByteArray::fromHex(QByteArrayLiteral(QLM_BACKUP_PASSWORD_HEX));
  return password;
}

}  // namespace qlm
