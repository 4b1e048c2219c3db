/*
 * Maps each drive to its fixed texts and back. The logo path and the reverse lookup are both built
 * on cloudDriveKey, so a key is spelled in one place; a new drive needs a case in both switches
 * and a place in allCloudDrives.
 */
#include "features/import/cloud/cloud_drive_id.h"

namespace qlm {

const QList<CloudDriveId>& allCloudDrives() {
  static const QList<CloudDriveId> drives{CloudDriveId::dropbox, CloudDriveId::googleDrive,
                                          CloudDriveId::oneDrive, CloudDriveId::box, CloudDriveId::yandex};
  return drives;
}

QString cloudDriveKey(CloudDriveId drive) {
  switch (drive) {
    case CloudDriveId::dropbox:
      return QStringLiteral("dropbox");
    case CloudDriveId::googleDrive:
      return QStringLiteral("google_drive");
    case CloudDriveId::oneDrive:
      return QStringLiteral("onedrive");
    case CloudDriveId::box:
      return QStringLiteral("box");
    case CloudDriveId::yandex:
      return QStringLiteral("yandex");
  }
  // Reached only with a value outside the enumerators.
  return {};
}

QString cloudDriveDisplayName(CloudDriveId drive) {
  switch (drive) {
    case CloudDriveId::dropbox:
      return QStringLiteral("Dropbox");
    case CloudDriveId::googleDrive:
      return QStringLiteral("Google Drive");
    case CloudDriveId::oneDrive:
      return QStringLiteral("OneDrive");
    case CloudDriveId::box:
      return QStringLiteral("Box");
    case CloudDriveId::yandex:
      return QStringLiteral("Yandex");
  }
  return {};
}

QString cloudDriveLogo(CloudDriveId drive) {
  return QStringLiteral("assets/icons/cloud_%1.png").arg(cloudDriveKey(drive));
}

// Compares with the key of each listed drive, case included: "box" gives box, while "Box" and an
// empty text give none.
std::optional<CloudDriveId> cloudDriveFromKey(const QString& key) {
  for (CloudDriveId drive : allCloudDrives()) {
    if (cloudDriveKey(drive) == key) return drive;
  }
  return std::nullopt;
}

}  // namespace qlm
