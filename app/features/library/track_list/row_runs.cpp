/*
 * Works out runs of rows and the difference between two row selections in single passes.
 */
#include "features/library/track_list/row_runs.h"

#include <numeric>

namespace qlm {

// Rows 3, 4, 5, 8 become (3, 5) and (8, 8).
QList<std::pair<int, int>> runsOf(const QList<int>& rows) {
  QList<std::pair<int, int>> runs;
  for (int row : rows) {
    if (!runs.isEmpty() && runs.last().second + 1 == row) {
      runs.last().second = row;
    } else {
      runs.append({row, row});
    }
  }
  return runs;
}

// Walks both lists together, which works only if they ascend without repeats. From {1, 3, 5} to
// {3, 4, 5}, position 0 is removed and position 1 inserted.
RowChanges rowChangesBetween(const QList<int>& from, const QList<int>& to) {
  RowChanges changes;
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < from.size() || j < to.size()) {
    if (j == to.size() || (i < from.size() && from[i] < to[j])) {
      changes.removed.append(int(i++));
    } else if (i == from.size() || to[j] < from[i]) {
      changes.inserted.append(int(j++));
    } else {
      ++i;
      ++j;
    }
  }
  return changes;
}

QList<int> allRows(int count) {
  QList<int> rows(count);
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

}  // namespace qlm
