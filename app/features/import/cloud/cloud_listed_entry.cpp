/*
 * Prepares cloud entries once, then filters and sorts them as lists of indices, so the entries
 * themselves are neither moved nor copied. The indices that filterCloudEntries returns can go
 * straight into sortCloudEntries, and they hold only for the list they were made from.
 */
#include "features/import/cloud/cloud_listed_entry.h"

#include <algorithm>

#include "features/import/cloud/cloud_download_item.h"
#include "features/import/cloud/cloud_sort.h"

namespace qlm {

namespace {

void appendListed(QList<CloudListedEntry>& listed, CloudDriveId drive, const QList<CloudEntry>& entries,
                  qsizetype from) {
  listed.reserve(entries.size());
  for (qsizetype i = from; i < entries.size(); ++i) {
    const CloudEntry& entry = entries[i];
    listed.append(CloudListedEntry{entry, NaturalKey(entry.name), entry.name.toLower(),
                                   cloudLibraryName(entry), cloudDownloadKey(drive, entry)});
  }
}

}  // namespace

QList<CloudListedEntry> listedEntries(CloudDriveId drive, const QList<CloudEntry>& entries) {
  QList<CloudListedEntry> listed;
  appendListed(listed, drive, entries, 0);
  return listed;
}

QList<CloudListedEntry> extendedEntries(CloudDriveId drive, const QList<CloudListedEntry>& known,
                                        const QList<CloudEntry>& entries) {
  // Whole entries are compared, so one changed early entry causes a full rebuild. With 200 known
  // entries and 300 given, only the last 100 are worked out; an empty `known` counts as a prefix.
  const bool prefix = known.size() <= entries.size() &&
                      std::equal(known.begin(), known.end(), entries.begin(),
                                 [](const CloudListedEntry& listed, const CloudEntry& entry) {
                                   return listed.entry == entry;
                                 });
  if (!prefix) return listedEntries(drive, entries);
  QList<CloudListedEntry> listed = known;
  appendListed(listed, drive, entries, known.size());
  return listed;
}

QList<int> filterCloudEntries(const QList<CloudListedEntry>& listed, const QString& query) {
  const QString needle = query.trimmed().toLower();
  QList<int> kept;
  kept.reserve(listed.size());
  for (int i = 0; i < listed.size(); ++i) {
    if (needle.isEmpty() || listed[i].lowerName.contains(needle)) kept.append(i);
  }
  return kept;
}

QList<int> sortCloudEntries(const QList<CloudListedEntry>& listed, QList<int> indices,
                            const CloudSort& sort) {
  // `firstFile` marks the border between folders and files; the sorts and reversals below stay on
  // one side of it, so it remains valid.
  const auto firstFile =
      std::stable_partition(indices.begin(), indices.end(), [&](int i) { return listed[i].entry.isFolder; });
  const auto byName = [&](int a, int b) { return listed[a].nameKey < listed[b].nameKey; };
  std::stable_sort(indices.begin(), firstFile, byName);
  if (sort.bySize) {
    std::stable_sort(firstFile, indices.end(), [&](int a, int b) {
      const qint64 sa = listed[a].entry.size;
      const qint64 sb = listed[b].entry.size;
      // Falling back to the name gives equal sizes a fixed order.
      return sa != sb ? sa < sb : byName(a, b);
    });
  } else {
    std::stable_sort(firstFile, indices.end(), byName);
  }
  if (!sort.ascending) {
    // Reversing turns ties round too: a and b of size 5 and c of size 2 go from c, a, b to b, a,
    // c. Folders keep ascending names when sorting by size.
    std::reverse(firstFile, indices.end());
    if (!sort.bySize) std::reverse(indices.begin(), firstFile);
  }
  return indices;
}

}  // namespace qlm
