#pragma once
// The drive client interface: one implementation per cloud drive (dropbox_drive, google_drive,
// onedrive_drive, box_drive, yandex_drive). A drive client holds nothing but its client identity
// and the hosts it talks to, so a new one is made wherever one is needed (CloudDrive::of).
//
// `api` is the account's authorized client (it adds the token, renews it and signs the account
// out on a lasting 401); `plain` is the shared patient client. Every failure of a request ends
// the whole operation (a listing gives no partial result): CloudApiError, CloudFormatError,
// HttpFailure, CloudUrlRefused or CloudSignedOut.

#include <qcoro/qcorotask.h>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/task.h"
#include "features/import/cloud/cloud_drive_id.h"
#include "features/import/cloud/cloud_hosts.h"
#include "features/import/cloud/cloud_keys.h"
#include "features/import/cloud/cloud_models.h"
#include "features/import/cloud/cloud_tokens.h"
#include "features/import/cloud/http_client.h"
#include "features/import/cloud/oauth/oauth_settings.h"

namespace qlm {

class CloudDrive {
 public:
  CloudDrive(CloudClient client, CloudHosts hosts) : client_(std::move(client)), hosts_(std::move(hosts)) {}
  virtual ~CloudDrive() = default;

  /// The drive client for `id`, with `client` or, when none is given, the build's identity.
  static std::unique_ptr<CloudDrive> of(CloudDriveId id, std::optional<CloudClient> client = std::nullopt,
                                        const CloudHosts& hosts = CloudHosts{});

  const CloudClient& client() const { return client_; }
  virtual CloudDriveId id() const = 0;
  /// The drive's OAuth endpoints, scopes, extra parameters and PKCE choice, with `client()`.
  virtual OAuthSettings authSettings() const = 0;
  /// The id of the drive's top folder.
  virtual QString rootId() const = 0;
  /// The origins (urlOrigin) of the drive's API hosts: the only places its token is sent to.
  virtual QStringList tokenOrigins() const = 0;

  /// Told the entries listed so far whenever a page arrived and another one is being fetched,
  /// so that a long folder shows its first rows early.
  using ListingProgress = std::function<void(const QList<CloudEntry>& listedSoFar)>;

  /// The folders and audio files directly in the folder, in the drive's order, all pages joined.
  virtual Task<QList<CloudEntry>> list(HttpClient& api, QString folderId,
                                       ListingProgress onPage = {}) const = 0;
  /// Where a file entry's bytes are fetched.
  virtual Task<CloudDownload> resolveDownload(HttpClient& api, CloudEntry entry) const = 0;
  /// The account's e-mail address or login; empty when the drive gives none.
  virtual Task<QString> fetchEmail(HttpClient& api) const = 0;
  /// Asks the drive to revoke the tokens; the answer is not looked at. The base does nothing.
  virtual Task<> revoke(HttpClient& api, HttpClient& plain, CloudTokens tokens) const;

 protected:
  const CloudHosts& hosts() const { return hosts_; }

 private:
  CloudClient client_;
  CloudHosts hosts_;
};

/// GET of `url` through `api`, decoded as a JSON object (see decodeDriveAnswer).
Task<QJsonObject> cloudGetJson(HttpClient& api, QUrl url);
/// POST of `body` as JSON ("Content-Type: application/json"; none is sent as null) through `api`.
Task<QJsonObject> cloudPostJson(HttpClient& api, QUrl url, std::optional<QJsonObject> body);
/// POST of a form ("application/x-www-form-urlencoded") through `client`; the body is dropped.
Task<> cloudPostForm(HttpClient& client, QUrl url, QList<QPair<QString, QString>> form);

/// A drive's answer as a JSON object. A status outside 2xx writes "cloud: <path> answered
/// <status>: <first 300 characters>" and throws CloudApiError(status, path); a body that is not
/// UTF-8 or not JSON throws CloudFormatError; JSON that is not an object CloudApiError(-1, path).
QJsonObject decodeDriveAnswer(int status, const QByteArray& body, const QString& path);

}  // namespace qlm
