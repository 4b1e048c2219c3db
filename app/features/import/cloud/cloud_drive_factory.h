#pragma once
// Makes the drive clients of this build: each drive with the build's client identity and the
// drives' hosts. Tests give it fake hosts and identities of their own.

#include <functional>
#include <memory>

#include "features/import/cloud/drives/cloud_drive.h"

namespace qlm {

class CloudDriveFactory {
 public:
  using Identities = std::function<CloudClient(CloudDriveId)>;

  explicit CloudDriveFactory(CloudHosts hosts = {}, Identities identities = buildCloudClient)
      : hosts_(std::move(hosts)), identities_(std::move(identities)) {}

  std::unique_ptr<CloudDrive> of(CloudDriveId drive) const {
    return CloudDrive::of(drive, identities_(drive), hosts_);
  }

  /// The drives that this build can sign in to (a client id is set), in offering order.
  QList<CloudDriveId> offered() const {
    QList<CloudDriveId> drives;
    for (CloudDriveId drive : allCloudDrives()) {
      if (!identities_(drive).clientId.isEmpty()) drives.append(drive);
    }
    return drives;
  }

 private:
  CloudHosts hosts_;
  Identities identities_;
};

}  // namespace qlm
