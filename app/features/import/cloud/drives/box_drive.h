#pragma once
// Box: item ids ("0" is the top folder), marker paging, downloads from the API's content
// URL with the token. No PKCE: Box signs in with its client secret.

#include "core/utils/task.h"
#include "features/import/cloud/drives/cloud_drive.h"

namespace qlm {

class BoxDrive final : public CloudDrive {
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
