#pragma once
// One file of the cloud download queue, the key that names it, and the queue's state: an
// insertion-ordered map from key to item that is replaced whole on every change.

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

#include "features/import/cloud/cloud_drive_id.h"
#include "features/import/cloud/cloud_models.h"

namespace qlm {

enum class CloudDownloadPhase { queued, downloading, finished, failed };

struct CloudDownloadItem {
  CloudDriveId drive = CloudDriveId::dropbox;
  CloudEntry entry;
  CloudDownloadPhase phase = CloudDownloadPhase::queued;
  std::optional<double> progress;  ///< 0.0 to 1.0; none when unknown

  /// The same file with `phase` (when given) and exactly `progress`: a change of phase clears it.
  CloudDownloadItem copyWith(std::optional<CloudDownloadPhase> nextPhase,
                             std::optional<double> nextProgress = {}) const {
    return CloudDownloadItem{drive, entry, nextPhase.value_or(phase), nextProgress};
  }
  bool operator==(const CloudDownloadItem&) const = default;
};

/// "<drive key>|<entry id>": one file of one drive.
QString cloudDownloadKey(CloudDriveId drive, const CloudEntry& entry);

/// The folder name of a drive's downloads under "incoming/cloud" ("Yandex Disk" for Yandex).
QString cloudIncomingFolderName(CloudDriveId drive);

/// The entry's name lower-cased and without extension: how the library's file names are matched.
QString cloudLibraryName(const CloudEntry& entry);
/// True when a library track's stored file has the entry's name (lower-cased, without extension).
bool cloudInLibrary(const QSet<QString>& libraryNames, const CloudEntry& entry);

/// The queue's items in the order they were first queued.
class CloudDownloads {
 public:
  const QStringList& keys() const { return keys_; }
  const CloudDownloadItem* find(const QString& key) const;
  bool isEmpty() const { return keys_.isEmpty(); }
  /// Replaces the item under `key`, or adds it at the end.
  void put(const QString& key, CloudDownloadItem item);
  void remove(const QString& key);
  bool operator==(const CloudDownloads&) const = default;

 private:
  QStringList keys_;
  QHash<QString, CloudDownloadItem> items_;
};

}  // namespace qlm
