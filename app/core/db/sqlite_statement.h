#pragma once
// A prepared SQLite statement (move-only, finalized on destruction) and the cursor that walks its
// rows. Binding checks that the number of values equals the statement's parameter count; a cursor
// resets the statement and clears its bindings on every exit path, so a cached statement is never
// left half-run. All failures throw DbError with the SQLite result code.

#include <QString>
#include <cstddef>
#include <memory>

#include "core/db/db_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qlm {

class Statement {
 public:
  Statement(sqlite3* db, const QString& sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  template <class... Args>
  void bind(const Args&... args) {
    checkParameterCount(int(sizeof...(Args)));
    int index = 1;
    (bindAt(index++, args), ...);
    (void)index;
  }

  /// True when a row is ready, false when the statement has run to its end.
  bool step();
  /// Resets the statement and clears its bindings; never throws.
  void reset() noexcept;
  bool isBusy() const { return busy_; }
  void setBusy(bool busy) { busy_ = busy; }

  QString text(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;
  bool boolean(int column) const { return integer(column) != 0; }
  /// The raw handle, for code of this layer that reads columns without copying.
  sqlite3_stmt* handle() const { return stmt_; }

 private:
  void checkParameterCount(int given) const;
  void bindAt(int index, const QString& value);
  void bindAt(int index, qint64 value);
  void bindAt(int index, int value) { bindAt(index, qint64(value)); }
  void bindAt(int index, bool value) { bindAt(index, qint64(value ? 1 : 0)); }
  void bindAt(int index, double value);
  void bindAt(int index, std::nullptr_t);
  DbError error(int code) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool busy_ = false;
};

class DbConnection;

/// Walks the rows of one run of a statement and resets it when destroyed. Statements are cached
/// per connection; when the cached one is already walking (a query inside a loop over the same
/// query), the cursor owns a fresh statement instead.
class Cursor {
 public:
  Cursor(DbConnection& connection, Statement& statement);
  Cursor(DbConnection& connection, std::unique_ptr<Statement> owned);
  ~Cursor();
  Cursor(Cursor&& other) noexcept;
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  Cursor& operator=(Cursor&&) = delete;

  /// The next row; false at the end (a commit made by the statement is then published).
  bool next();
  QString text(int column) const { return statement_->text(column); }
  qint64 integer(int column) const { return statement_->integer(column); }
  double real(int column) const { return statement_->real(column); }
  bool boolean(int column) const { return statement_->boolean(column); }
  Statement& statement() { return *statement_; }

 private:
  DbConnection* connection_;
  std::unique_ptr<Statement> owned_;
  Statement* statement_;
};

}  // namespace qlm
