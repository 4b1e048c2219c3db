#pragma once
// One SQLite connection to a library file: statements prepared once and cached, write
// transactions that roll back on failure and rethrow with the operation's name, and the record of
// what each commit changed (filled by the change triggers, see change_triggers.h). A connection
// belongs to the thread that opened it. Failures throw DbError. Once SQLite reports the file damaged
// (SQLITE_CORRUPT, SQLITE_NOTADB), the connection never writes to it again.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/db/library_changes.h"
#include "core/db/sqlite_statement.h"

struct sqlite3;

namespace qlm {

class DbConnection {
 public:
  /// Opens (and creates when absent) the file at `path`. Throws DbError.
  explicit DbConnection(const QString& path);
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  const QString& path() const { return path_; }

  /// Runs SQL text without parameters (may hold several statements).
  void exec(const QString& sql);

  /// Runs a cached statement with `args` to its end.
  template <class... Args>
  void execute(const char* sql, const Args&... args) {
    Cursor cursor = query(sql, args...);
    while (cursor.next()) {
    }
  }

  /// Runs a cached statement with `args`; the cursor walks its rows.
  template <class... Args>
  Cursor query(const char* sql, const Args&... args) {
    Cursor cursor = open(sql);
    cursor.statement().bind(args...);
    return cursor;
  }

  /// Rows changed by the last finished INSERT, UPDATE or DELETE.
  int changes() const;

  /// Runs `body` in one write transaction. On any failure the transaction is rolled back and the
  /// error rethrown; a DbError gets `operation` put in front of its message. A write inside a
  /// write joins the outer transaction.
  template <class Body>
  decltype(auto) write(const QString& operation, Body&& body) {
    if (writeDepth_ > 0) return joinWrite(std::forward<Body>(body));
    begin(operation);
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
        joinWrite(std::forward<Body>(body));
        commit();
      } else {
        auto result = joinWrite(std::forward<Body>(body));
        commit();
        return result;
      }
    } catch (const DbError& e) {
      rollback();
      throw e.within(operation);
    } catch (...) {
      rollback();
      throw;
    }
  }
  bool inWrite() const { return writeDepth_ > 0; }

  /// Called with what each commit changed, right after the commit.
  void setCommitListener(std::function<void(const LibraryChanges&)> listener);
  /// Notes a change; the change triggers call it through SQL.
  void noteChange(RecordType type, const QString& id, bool listedFieldChanged);
  /// Publishes the changes of a commit made by the statement that just ran to its end.
  void statementFinished();

  sqlite3* handle() const { return db_; }

  /// The file was found damaged (by a statement here, or by whoever calls markDamaged): from then
  /// on every write through this connection is refused, SQLite's own query_only included.
  bool isDamaged() const { return damaged_; }
  /// Refuses every later write; the listener hears of it once, with `reason`.
  void markDamaged(const QString& reason);
  /// Called once, right when the damage is found (maybe inside a failing statement).
  void setDamageListener(std::function<void(const QString& reason)> listener);
  /// The failure that a write to a damaged file gets (SQLITE_CORRUPT).
  static DbError refusal();
  /// A statement failed: notes a damaged file and throws the failure as callers see it.
  [[noreturn]] void statementFailed(const DbError& failure);

 private:
  template <class Body>
  decltype(auto) joinWrite(Body&& body) {
    struct Depth {
      int& depth;
      explicit Depth(int& d) : depth(d) { ++depth; }
      ~Depth() { --depth; }
    } depth(writeDepth_);
    return body();
  }
  Cursor open(const char* sql);
  void begin(const QString& operation);
  void commit();
  void rollback() noexcept;
  void installHooks();

  QString path_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
  int writeDepth_ = 0;
  bool committed_ = false;
  LibraryChanges pending_;
  std::function<void(const LibraryChanges&)> commitListener_;
  bool damaged_ = false;
  std::function<void(const QString&)> damageListener_;
};

}  // namespace qlm
