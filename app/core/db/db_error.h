#pragma once
// Errors of the library database layer. Every SQLite failure becomes a DbError that carries the
// SQLite result code and names the operation that failed ("toggleFavorite: database is locked").

#include <QString>
#include <stdexcept>

struct sqlite3;

namespace qlm {

class DbError : public std::runtime_error {
 public:
  /// `code` is the SQLite result code (SQLITE_BUSY, SQLITE_CONSTRAINT, ...).
  DbError(const QString& message, int code);
  int code() const { return code_; }
  QString message() const { return QString::fromUtf8(what()); }

  /// The same failure, with `operation` put in front of its message.
  DbError within(const QString& operation) const;

  /// SQLite found the file damaged, or no database at all (SQLITE_CORRUPT, SQLITE_NOTADB).
  bool isDamage() const;
  /// The disk (or the user's quota) that holds the file is full.
  bool isDiskFull() const;
  /// Another connection (often another program) held the file locked for longer than SQLite
  /// waited (SQLITE_BUSY, SQLITE_LOCKED).
  bool isBusy() const;

 private:
  int code_;
};

/// The failure of an SQLite call on `db` (may be null) that returned `code`, with `message` (SQLite's
/// own text when empty). An I/O failure whose system error is a full disk or quota (ENOSPC,
/// EDQUOT) becomes SQLITE_FULL and says so, whatever step of SQLite met it.
DbError sqliteFailure(sqlite3* db, int code, const QString& message = {});

/// The file was written by a newer version of the program; it is left untouched.
class NewerSchemaError : public DbError {
 public:
  NewerSchemaError(int fileVersion, int knownVersion);
  int fileVersion() const { return fileVersion_; }

 private:
  int fileVersion_;
};

}  // namespace qlm
