/*
 * Opens the file on a connection of its own, steps through the rows of the check and turns them
 * into no value or a joined text. An SQLite error on the way is split by isDamage: damage is
 * returned as a finding, anything else is thrown.
 */
#include "core/db/quick_check.h"

#include <sqlite3.h>

#include <QStringList>
#include <memory>

#include "core/db/db_error.h"

namespace qlm {

namespace {

// SQLite lists at most this many problems; the first few say enough.
constexpr int kFindingsKept = 5;

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

}  // namespace

std::optional<QString> quickCheckLibraryFile(const QString& path) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite can hand out a connection even when opening fails, so it gets its owner before the
  // result is looked at.
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (opened != SQLITE_OK) throw sqliteFailure(db.get(), opened);
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 5000);

  sqlite3_stmt* rawStatement = nullptr;
  int rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &rawStatement, nullptr);
  // Declared after the connection and so destroyed before it; sqlite3_close refuses to close while
  // a statement is still open.
  std::unique_ptr<sqlite3_stmt, Finalizer> statement(rawStatement);
  QStringList findings;
  // A failed prepare skips the loop, and its code is handled below like a failed step.
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) break;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (findings.size() < kFindingsKept) findings.append(QString::fromUtf8(text ? text : ""));
  }
  if (rc != SQLITE_DONE) {
    const DbError failure = sqliteFailure(db.get(), rc);
    if (failure.isDamage()) return failure.message();
    throw failure;
  }
  if (findings == QStringList{QStringLiteral("ok")}) return std::nullopt;
  return findings.join(QStringLiteral("; "));
}

}  // namespace qlm
