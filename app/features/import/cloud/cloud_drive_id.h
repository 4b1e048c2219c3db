#pragma once
// The cloud drives that the import knows, in the order in which they are offered and loaded.
// The key names a drive in stored entries, analytics and download keys; the display name is
// shown untranslated (tiles, dialogs, the browser, console lines).

#include <QList>
#include <QString>
#include <optional>

namespace qlm {

enum class CloudDriveId { dropbox, googleDrive, oneDrive, box, yandex };

/// Every drive, in offering order.
const QList<CloudDriveId>& allCloudDrives();

/// "dropbox", "google_drive", "onedrive", "box", "yandex".
QString cloudDriveKey(CloudDriveId drive);
/// "Dropbox", "Google Drive", "OneDrive", "Box", "Yandex".
QString cloudDriveDisplayName(CloudDriveId drive);
/// The tile's picture, "assets/icons/cloud_<key>.png".
QString cloudDriveLogo(CloudDriveId drive);
/// The drive with that key; none for any other text.
std::optional<CloudDriveId> cloudDriveFromKey(const QString& key);

}  // namespace qlm
