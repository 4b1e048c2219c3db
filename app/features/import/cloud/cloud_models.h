#pragma once
// The values that the drive clients give: the items of a drive folder, the steps of the browser's
// folder path and where a file's bytes are fetched. All immutable.

#include <QString>
#include <QUrl>
#include <QtGlobal>

namespace qlm {

/// One item of a drive folder. `id` is what the drive needs to list the folder or fetch the file
/// (the path for Dropbox and Yandex Disk, the item id elsewhere); `name` is never empty; `size`
/// is 0 when the drive gives none.
struct CloudEntry {
  QString id;
  QString name;
  bool isFolder = false;
  qint64 size = 0;

  bool operator==(const CloudEntry&) const = default;
  /// "CloudEntry(<name>, folder)" or "CloudEntry(<name>, <size> B)".
  QString toString() const;
};

size_t qHash(const CloudEntry& entry, size_t seed = 0);

/// One step of the browser's folder path.
struct CloudFolder {
  QString id;
  QString name;

  bool operator==(const CloudFolder&) const = default;
};

/// Where a file's bytes are fetched: with the account's Authorization header when `needsAuth`,
/// or a ready link that needs none.
struct CloudDownload {
  QUrl url;
  bool needsAuth = false;
};

}  // namespace qlm
