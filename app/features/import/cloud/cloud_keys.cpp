/*
 * Picks the client id and secret compiled in for a drive. QStringLiteral needs string literals, so
 * each macro must be defined as a quoted text, even if empty, or the file does not compile.
 */
#include "features/import/cloud/cloud_keys.h"

// QLM_<DRIVE>_CLIENT_ID and _SECRET come from the build: app/CMakeLists.txt passes them to this
// file only.

namespace qlm {

CloudClient buildCloudClient(CloudDriveId drive) {
  switch (drive) {
    case CloudDriveId::dropbox:
      return {QStringLiteral(QLM_DROPBOX_CLIENT_ID), QStringLiteral(QLM_DROPBOX_CLIENT_SECRET)};
    case CloudDriveId::googleDrive:
      return {QStringLiteral(QLM_GOOGLE_DRIVE_CLIENT_ID), QStringLiteral(QLM_GOOGLE_DRIVE_CLIENT_SECRET)};
    case CloudDriveId::oneDrive:
      return {QStringLiteral(QLM_ONEDRIVE_CLIENT_ID), QStringLiteral(QLM_ONEDRIVE_CLIENT_SECRET)};
    case CloudDriveId::box:
      return {QStringLiteral(QLM_BOX_CLIENT_ID), QStringLiteral(QLM_BOX_CLIENT_SECRET)};
    case CloudDriveId::yandex:
      return {QStringLiteral(QLM_YANDEX_CLIENT_ID), QStringLiteral(QLM_YANDEX_CLIENT_SECRET)};
  }
  // A value outside the enumerators gets an empty identity.
  return {};
}

}  // namespace qlm
