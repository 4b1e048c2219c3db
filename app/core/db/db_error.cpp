/*
 * Builds the layer's errors and sorts them by SQLite's primary result code.
 */
#include "core/db/db_error.h"

#include <sqlite3.h>

#include "core/utils/file_error.h"

namespace qlm {

DbError::DbError(const QString& message, int code) : std::runtime_error(message.toStdString()), code_(code) {}

// Returns a plain DbError: a NewerSchemaError wrapped here keeps its code but loses its type and
// file version.
DbError DbError::within(const QString& operation) const {
  return DbError(operation + QStringLiteral(": ") + message(), code_);
}

bool DbError::isDamage() const {
  // Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code_ & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool DbError::isDiskFull() const { return (code_ & 0xff) == SQLITE_FULL; }

bool DbError::isBusy() const {
  const int primary = code_ & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

DbError sqliteFailure(sqlite3* db, int code, const QString& message) {
  QString text = message;
  // The connection's message and system error describe its latest failure, so call this before
  // using `db` again.
  if (text.isEmpty()) text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  const int primary = code & 0xff;
  const int systemError = db ? sqlite3_system_errno(db) : 0;
  // Replacing the code with SQLITE_FULL is what makes isDiskFull() true for these failures.
  if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && FileError::isDiskFullCode(systemError))
    return DbError(QStringLiteral("the disk is full (%1)").arg(text), SQLITE_FULL);
  return DbError(text, code);
}

// With SQLITE_CANTOPEN, isDamage(), isDiskFull() and isBusy() are all false for this error.
NewerSchemaError::NewerSchemaError(int fileVersion, int knownVersion)
    : DbError(
          QStringLiteral("The library database has schema version %1, but this version of Quilmera "
                         "reads at most version %2. Update Quilmera to open it; the file was not changed.")
              .arg(QString::number(fileVersion), QString::number(knownVersion)),
          SQLITE_CANTOPEN),
      fileVersion_(fileVersion) {}

}  // namespace qlm
