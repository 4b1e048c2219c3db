/*
 * Builds the keys and names that tie a drive entry to its queue item, folder and library song, and
 * keeps the queue's key list and item map in step.
 */
#include "features/import/cloud/cloud_download_item.h"

#include "core/utils/file_names.h"

namespace qlm {

QString cloudDownloadKey(CloudDriveId drive, const CloudEntry& entry) {
  return cloudDriveKey(drive) + QLatin1Char('|') + entry.id;
}

QString cloudIncomingFolderName(CloudDriveId drive) {
  return drive == CloudDriveId::yandex ? QStringLiteral("Yandex Disk") : cloudDriveDisplayName(drive);
}

QString cloudLibraryName(const CloudEntry& entry) { return splitExtension(entry.name).first.toLower(); }

bool cloudInLibrary(const QSet<QString>& libraryNames, const CloudEntry& entry) {
  // The set must hold names already lower-cased and without extension, as cloudLibraryName makes
  // them.
  return libraryNames.contains(cloudLibraryName(entry));
}

const CloudDownloadItem* CloudDownloads::find(const QString& key) const {
  const auto it = items_.constFind(key);
  return it == items_.constEnd() ? nullptr : &it.value();
}

void CloudDownloads::put(const QString& key, CloudDownloadItem item) {
  // A known key keeps its place; appending it again would list it twice.
  if (!items_.contains(key)) keys_.append(key);
  items_.insert(key, std::move(item));
}

void CloudDownloads::remove(const QString& key) {
  if (items_.remove(key)) keys_.removeOne(key);
}

}  // namespace qlm
