#include "core/db/schema_upgrades.h"

#include <QSet>
#include <QStringList>

#include "core/db/schema.h"
#include "core/db/sqlite_connection.h"

namespace qlm {

namespace {

QString columnSql(const ColumnDef& column, bool primaryKey) {
  const char* type = column.kind == ColumnKind::Text   ? "TEXT"
                     : column.kind == ColumnKind::Real ? "REAL"
                                                       : "INTEGER";
  QString sql = QStringLiteral("\"%1\" %2 NOT NULL").arg(QLatin1String(column.name), QLatin1String(type));
  if (primaryKey) return sql + QStringLiteral(" PRIMARY KEY");
  return sql + QStringLiteral(" DEFAULT ") + QLatin1String(column.defaultSql);
}

QSet<QString> existingColumns(DbConnection& connection, const TableDef& table) {
  QSet<QString> names;
  Cursor cursor = connection.query("SELECT name FROM pragma_table_info(?)", QString::fromLatin1(table.name));
  while (cursor.next()) names.insert(cursor.text(0));
  return names;
}

void completeTable(DbConnection& connection, const TableDef& table) {
  const QSet<QString> existing = existingColumns(connection, table);
  if (existing.isEmpty()) {
    QStringList columns;
    for (const ColumnDef& column : table.columns)
      columns << columnSql(column, &column == &table.columns.front());
    connection.exec(
        QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QLatin1String(table.name), columns.join(", ")));
  } else {
    for (const ColumnDef& column : table.columns)
      if (!existing.contains(QLatin1String(column.name)))
        connection.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                            .arg(QLatin1String(table.name), columnSql(column, false)));
  }
  for (const ColumnDef& column : table.columns)
    if (column.indexed)
      connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1_%2\" ON \"%1\" (\"%2\")")
                          .arg(QLatin1String(table.name), QLatin1String(column.name)));
}

}  // namespace

const std::vector<UpgradeStep>& upgradeSteps() {
  static const std::vector<UpgradeStep> steps = {{4, upgradeToVersion4}};
  return steps;
}

void upgradeToVersion4(DbConnection& connection) {
  for (const TableDef& table : libraryTables()) completeTable(connection, table);
}

}  // namespace qlm
