/*
 * Wraps the SQLite calls that prepare, bind, step and read a statement, and turns their error
 * codes into DbError. A Cursor drives one run: next() steps, passes a failure to the connection's
 * statementFailed() and calls statementFinished() when the run ends. A cached statement is marked
 * busy while a cursor holds it, which makes the connection prepare another one for a nested use.
 */
#include "core/db/sqlite_statement.h"

#include <sqlite3.h>

#include "core/db/sqlite_connection.h"

namespace qlm {

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
  const QByteArray utf8 = sql.toUtf8();
  const int rc =
      sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw sqliteFailure(db, rc, QStringLiteral("cannot prepare \"%1\": %2").arg(sql, message));
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source is left with a null handle, which sqlite3_finalize() accepts, so the statement is
// finalized once.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), busy_(other.busy_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
    busy_ = other.busy_;
  }
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw error(rc);
}

// Resetting keeps the bindings, hence the second call. The code returned by sqlite3_reset() is
// ignored: it repeats a failure that step() has already thrown.
void Statement::reset() noexcept {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

QString Statement::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

// SQLite reads an unbound parameter as NULL without an error, so a missing value has to be caught
// here.
void Statement::checkParameterCount(int given) const {
  const int expected = sqlite3_bind_parameter_count(stmt_);
  if (given != expected)
    throw DbError(
        QStringLiteral("\"%1\" takes %2 values, %3 given")
            .arg(QString::fromUtf8(sqlite3_sql(stmt_)), QString::number(expected), QString::number(given)),
        SQLITE_RANGE);
}

void Statement::bindAt(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with `utf8` on return. A null QString
  // is bound as empty text, not as NULL.
  const int rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw error(rc);
}

void Statement::bindAt(int index, qint64 value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) throw error(rc);
}

void Statement::bindAt(int index, double value) {
  const int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) throw error(rc);
}

void Statement::bindAt(int index, std::nullptr_t) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) throw error(rc);
}

DbError Statement::error(int code) const { return sqliteFailure(db_, code); }

Cursor::Cursor(DbConnection& connection, Statement& statement)
    : connection_(&connection), statement_(&statement) {
  statement_->setBusy(true);
}

// owned_ is declared before statement_, so it is already set when get() reads it. The cache does
// not know this statement, so it needs no busy mark.
Cursor::Cursor(DbConnection& connection, std::unique_ptr<Statement> owned)
    : connection_(&connection), owned_(std::move(owned)), statement_(owned_.get()) {}

Cursor::Cursor(Cursor&& other) noexcept
    : connection_(other.connection_),
      owned_(std::move(other.owned_)),
      statement_(std::exchange(other.statement_, nullptr)) {}

Cursor::~Cursor() {
  if (!statement_) return;
  statement_->reset();
  statement_->setBusy(false);
}

bool Cursor::next() {
  bool row = false;
  try {
    row = statement_->step();
  } catch (const DbError& e) {
    connection_->statementFailed(e);
  }
  if (row) return true;
  // Reached only at the end of the rows; a cursor dropped earlier publishes nothing. Calling
  // next() again after false would run the statement anew.
  connection_->statementFinished();
  return false;
}

}  // namespace qlm
