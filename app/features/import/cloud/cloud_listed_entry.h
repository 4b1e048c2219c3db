#pragma once
// The entries of a listed cloud folder with what the browser needs of each, worked out once when
// the listing arrives: the natural sort key and the lower-cased name (search), the name by which
// the library may already hold the file, and the download queue's key. A folder of 10 000 songs
// is then sorted, filtered and matched against the queue without redoing that work per change.

#include <QList>
#include <QString>

#include "features/import/cloud/cloud_drive_id.h"
#include "features/import/cloud/cloud_models.h"
#include "features/library/natural_key.h"

namespace qlm {

struct CloudSort;

struct CloudListedEntry {
  CloudEntry entry;
  NaturalKey nameKey;
  QString lowerName;
  QString libraryName;  ///< lower-cased, without extension (cloudInLibrary's rule)
  QString downloadKey;  ///< cloudDownloadKey of the drive and entry
};

QList<CloudListedEntry> listedEntries(CloudDriveId drive, const QList<CloudEntry>& entries);
/// listedEntries of `entries`, reusing `known` when it lists their first entries (the pages that
/// came before): only the entries after them are worked out.
QList<CloudListedEntry> extendedEntries(CloudDriveId drive, const QList<CloudListedEntry>& known,
                                        const QList<CloudEntry>& entries);

/// Indices of `listed` whose lower-cased name contains `query` trimmed and lower-cased, in order;
/// every index when the query is blank.
QList<int> filterCloudEntries(const QList<CloudListedEntry>& listed, const QString& query);
/// `indices` reordered: folders first by name, then files by name or by size (ties by name);
/// descending reverses the files, and the folders too when sorting by name.
QList<int> sortCloudEntries(const QList<CloudListedEntry>& listed, QList<int> indices, const CloudSort& sort);

}  // namespace qlm
