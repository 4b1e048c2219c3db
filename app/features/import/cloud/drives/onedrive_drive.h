#pragma once
// OneDrive (Microsoft Graph): item ids, pages followed through "@odata.nextLink", downloads
// through the item's pre-authenticated URL when it has one. Complete, but this build has no
// client id for it, so it is never offered.

#include "core/utils/task.h"
#include "features/import/cloud/drives/cloud_drive.h"

namespace qlm {

class OneDriveDrive final : public CloudDrive {
 public:
  using CloudDrive::CloudDrive;

  CloudDriveId id() const override;
  OAuthSettings authSettings() const override;
  QString rootId() const override;
  QStringList tokenOrigins() const override;
  Task<QList<CloudEntry>> list(HttpClient& api, QString folderId, ListingProgress onPage = {}) const override;
  Task<CloudDownload> resolveDownload(HttpClient& api, CloudEntry entry) const override;
  Task<QString> fetchEmail(HttpClient& api) const override;
};

}  // namespace qlm
