#pragma once
// Google Drive: item ids, listing by a "in parents" query with page tokens; shortcuts
// stand for their targets; downloads are the API's media URL with the token.

#include "core/utils/task.h"
#include "features/import/cloud/drives/cloud_drive.h"

namespace qlm {

class GoogleDrive final : public CloudDrive {
 public:
  using CloudDrive::CloudDrive;

  CloudDriveId id() const override;
  OAuthSettings authSettings() const override;
  QString rootId() const override;
  QStringList tokenOrigins() const override;
  Task<QList<CloudEntry>> list(HttpClient& api, QString folderId, ListingProgress onPage = {}) const override;
  Task<CloudDownload> resolveDownload(HttpClient& api, CloudEntry entry) const override;
  Task<QString> fetchEmail(HttpClient& api) const override;
  Task<> revoke(HttpClient& api, HttpClient& plain, CloudTokens tokens) const override;
};

}  // namespace qlm
