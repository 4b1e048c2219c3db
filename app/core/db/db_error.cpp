#include "core/db/db_error.h"

#include <sqlite3.h>

namespace qlm {

DbError::DbError(const QString& message, int code) : std::runtime_error(message.toStdString()), code_(code) {}

DbError DbError::within(const QString& operation) const {
  return DbError(operation + QStringLiteral(": ") + message(), code_);
}

NewerSchemaError::NewerSchemaError(int fileVersion, int knownVersion)
    : DbError(
          QStringLiteral("The library database has schema version %1, but this version of Quilmera "
                         "reads at most version %2. Update Quilmera to open it; the file was not changed.")
              .arg(fileVersion)
              .arg(knownVersion),
          SQLITE_CANTOPEN),
      fileVersion_(fileVersion) {}

}  // namespace qlm
