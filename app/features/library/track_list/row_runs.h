#pragma once
// Row bookkeeping for list models that tell their views what changed instead of resetting: runs
// of consecutive rows, and the removals and insertions that turn one ascending selection of rows
// into another (a search filter narrowed or widened).

#include <QList>
#include <utility>

namespace qlm {

/// Consecutive rows as (first, last) runs, in the order given.
QList<std::pair<int, int>> runsOf(const QList<int>& rows);

/// How `from` becomes `to`, both ascending lists of source rows: `removed` are positions in
/// `from` of rows not in `to`; `inserted` are positions in `to` of rows not in `from`. Removing
/// first (from the end) and inserting then (from the start) gives `to`.
struct RowChanges {
  QList<int> removed;
  QList<int> inserted;
};
RowChanges rowChangesBetween(const QList<int>& from, const QList<int>& to);

/// 0 .. count - 1.
QList<int> allRows(int count);

}  // namespace qlm
