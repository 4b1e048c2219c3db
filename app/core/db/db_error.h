#pragma once
// Errors of the library database layer. Every SQLite failure becomes a DbError that carries the
// SQLite result code and names the operation that failed ("toggleFavorite: database is locked").

#include <QString>
#include <stdexcept>

namespace qlm {

class DbError : public std::runtime_error {
 public:
  /// `code` is the SQLite result code (SQLITE_BUSY, SQLITE_CONSTRAINT, ...).
  DbError(const QString& message, int code);
  int code() const { return code_; }
  QString message() const { return QString::fromUtf8(what()); }

  /// The same failure, with `operation` put in front of its message.
  DbError within(const QString& operation) const;

 private:
  int code_;
};

/// The file was written by a newer version of the program; it is left untouched.
class NewerSchemaError : public DbError {
 public:
  NewerSchemaError(int fileVersion, int knownVersion);
  int fileVersion() const { return fileVersion_; }

 private:
  int fileVersion_;
};

}  // namespace qlm
