#pragma once
// The client identities with which this build signs in to each drive. They are build settings
// (CMake cache values QLM_<DRIVE>_CLIENT_ID and QLM_<DRIVE>_CLIENT_SECRET, documented in the
// README); a drive whose client id is empty is not offered.

#include <QString>

#include "features/import/cloud/cloud_drive_id.h"

namespace qlm {

struct CloudClient {
  QString clientId;
  QString clientSecret;  ///< empty when the drive is used without a secret

  bool operator==(const CloudClient&) const = default;
};

/// The identity this build was configured with for `drive`.
CloudClient buildCloudClient(CloudDriveId drive);

}  // namespace qlm
