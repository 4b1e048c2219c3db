/*
 * Opens the SQLite file, runs SQL on it and reports what was changed by a commit. The change
 * triggers call qlm_changed, which gathers changes in pending_; the commit hook sets committed_,
 * and statementFinished() then hands the gathered changes to the listener. A rollback empties
 * pending_. Statement errors go through statementFailed(), which makes the connection refuse
 * writes once the file is found damaged.
 */
#include "core/db/sqlite_connection.h"

#include <sqlite3.h>

namespace qlm {

namespace {

// qlm_changed(type, id, listed): called by the change triggers for every changed row.
void noteChangeFromSql(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (argc != 3) return;
  auto* connection = static_cast<DbConnection*>(sqlite3_user_data(context));
  const int type = sqlite3_value_int(argv[0]);
  if (type < 0 || type >= kRecordTypeCount) return;
  // The text must be fetched before its byte count, since fetching can convert the value to UTF-8
  // and change its length.
  const auto* id = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  const QString idText = QString::fromUtf8(id, sqlite3_value_bytes(argv[1]));
  connection->noteChange(RecordType(type), idText, sqlite3_value_int(argv[2]) != 0);
}

}  // namespace

DbConnection::DbConnection(const QString& path) : path_(path) {
  const QByteArray file = path.toUtf8();
  const int rc = sqlite3_open_v2(file.constData(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Built before the close because it reads from the handle. The destructor does not run when a
    // constructor throws, so the handle is closed here.
    const DbError failure =
        sqliteFailure(db_, rc, QStringLiteral("cannot open \"%1\": %2").arg(path, message));
    sqlite3_close(db_);
    db_ = nullptr;
    throw failure;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  installHooks();
}

DbConnection::~DbConnection() {
  // The cached statements go first: sqlite3_close() refuses to close a connection that still has
  // unfinalized ones.
  cache_.clear();
  sqlite3_close(db_);
}

void DbConnection::installHooks() {
  sqlite3_commit_hook(
      db_,
      [](void* self) {
        // The commit is not finished yet and a hook must not use its connection, so this just
        // leaves a flag. Returning 0 lets the commit go on.
        static_cast<DbConnection*>(self)->committed_ = true;
        return 0;
      },
      this);
  sqlite3_rollback_hook(
      db_, [](void* self) { static_cast<DbConnection*>(self)->pending_ = LibraryChanges{}; }, this);
  const int rc =
      sqlite3_create_function(db_, "qlm_changed", 3, SQLITE_UTF8, this, noteChangeFromSql, nullptr, nullptr);
  if (rc != SQLITE_OK) throw DbError(QStringLiteral("cannot register the change function"), rc);
}

void DbConnection::exec(const QString& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
  const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  if (rc != SQLITE_OK) statementFailed(sqliteFailure(db_, rc, text));
  // Runs once after the whole text, so several commits in it are published together.
  statementFinished();
}

Cursor DbConnection::open(const char* sql) {
  try {
    // If preparing throws, the empty slot stays in the cache and the next call prepares again.
    auto& cached = cache_[sql];
    if (!cached) cached = std::make_unique<Statement>(db_, QString::fromUtf8(sql));
    if (cached->isBusy()) return Cursor(*this, std::make_unique<Statement>(db_, QString::fromUtf8(sql)));
    return Cursor(*this, *cached);
  } catch (const DbError& e) {
    statementFailed(e);
  }
}

// The test for SQLITE_READONLY masks the low byte because extended result codes are switched on,
// which put details in the higher bits.
void DbConnection::statementFailed(const DbError& failure) {
  if (failure.isDamage()) markDamaged(failure.message());
  // The writes that query_only refuses are told as what they are.
  if (damaged_ && (failure.code() & 0xff) == SQLITE_READONLY) throw refusal();
  throw failure;
}

void DbConnection::markDamaged(const QString& reason) {
  if (damaged_) return;
  // Set before the listener runs, so a markDamaged() call from inside it returns at once.
  damaged_ = true;
  // SQLite itself refuses every write from now on, autocommit statements included.
  sqlite3_exec(db_, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  if (damageListener_) damageListener_(reason);
}

void DbConnection::setDamageListener(std::function<void(const QString&)> listener) {
  damageListener_ = std::move(listener);
}

DbError DbConnection::refusal() {
  return DbError(QStringLiteral("the library database is damaged; nothing is written to it"), SQLITE_CORRUPT);
}

int DbConnection::changes() const { return sqlite3_changes(db_); }

void DbConnection::begin(const QString& operation) {
  if (damaged_) throw refusal().within(operation);
  try {
    // IMMEDIATE takes the write lock now, so a competing writer is met before the body has run.
    // write() calls begin() outside its try block, hence the operation name is added here.
    execute("BEGIN IMMEDIATE");
  } catch (const DbError& e) {
    throw e.within(operation);
  }
}

void DbConnection::commit() { execute("COMMIT"); }

void DbConnection::rollback() noexcept {
  if (sqlite3_get_autocommit(db_)) return;  // SQLite already rolled back, or nothing was begun
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  pending_ = LibraryChanges{};
}

void DbConnection::setCommitListener(std::function<void(const LibraryChanges&)> listener) {
  commitListener_ = std::move(listener);
}

void DbConnection::noteChange(RecordType type, const QString& id, bool listedFieldChanged) {
  pending_.add(type, id, listedFieldChanged);
}

void DbConnection::statementFinished() {
  if (!committed_) return;
  // Flag and changes are taken away before the listener runs, so statements that it runs itself do
  // not publish them again.
  committed_ = false;
  LibraryChanges changes = std::exchange(pending_, LibraryChanges{});
  if (commitListener_ && !changes.isEmpty()) commitListener_(changes);
}

}  // namespace qlm
