#pragma once
// Dropbox: paths are ids, folders are listed 2,000 items a page with a cursor, downloads
// go through a temporary link that needs no token.

#include "core/utils/task.h"
#include "features/import/cloud/drives/cloud_drive.h"

namespace qlm {

class DropboxDrive final : public CloudDrive {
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
