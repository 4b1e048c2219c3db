/*
 * Signs in to Dropbox and reads its files through API calls that are POSTs, even where they only
 * read. The paths found in a listing become the entry ids, and such an id is sent back as the
 * "path" of a deeper listing or a download. Account calls go to the API host, the one origin given
 * the token; the web host serves only the sign-in page.
 */
#include "features/import/cloud/drives/dropbox_drive.h"

#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/drives/drive_json.h"

namespace qlm {

namespace {

void readEntries(const QJsonObject& page, QList<CloudEntry>& listed) {
  for (const QJsonObject& item : jsonItems(page, "entries")) {
    const QString tag = jsonText(item, ".tag");
    if (tag != QLatin1String("folder") && tag != QLatin1String("file"))
      continue;  // deleted entries and others
    // The spelling shown to users is preferred, with the lower-case path as the fallback. An item
    // with neither has an empty id and is dropped by keepListed.
    QString id = jsonText(item, "path_display");
    if (id.isEmpty()) id = jsonText(item, "path_lower");
    keepListed(listed, CloudEntry{id, jsonText(item, "name"), tag == QLatin1String("folder"),
                                  jsonSize(item.value("size"))});
  }
}

}  // namespace

CloudDriveId DropboxDrive::id() const { return CloudDriveId::dropbox; }

OAuthSettings DropboxDrive::authSettings() const {
  OAuthSettings clientSettings;
  clientSettings.authorizeUrl = endpoint(hosts().dropboxWeb, "/oauth2/authorize");
  clientSettings.tokenUrl = endpoint(hosts().dropboxApi, "/oauth2/token");
  clientSettings.client = client();
  // Dropbox issues a refresh token only when offline access is asked for; without this the sign-in
  // would end with the short-lived access token.
  clientSettings.extraParams = {{"token_access_type", "offline"}};
  clientSettings.pkce = true;
  return clientSettings;
}

QString DropboxDrive::rootId() const { return QString(""); }  // Dropbox's path of the top folder

QStringList DropboxDrive::tokenOrigins() const { return {urlOrigin(hosts().dropboxApi)}; }

Task<QList<CloudEntry>> DropboxDrive::list(HttpClient& api, QString folderId, ListingProgress onPage) const {
  QList<CloudEntry> listed;
  QJsonObject first{{"path", folderId}, {"limit", 2000}};
  const QUrl firstUrl = endpoint(hosts().dropboxApi, "/2/files/list_folder");
  const QUrl nextUrl = endpoint(hosts().dropboxApi, "/2/files/list_folder/continue");
  QJsonObject page = co_await cloudPostJson(api, firstUrl, first);
  // With 4,500 items in full pages the loop reads 2,000, 2,000 and 500, and calls onPage after the
  // first two.
  while (true) {
    readEntries(page, listed);
    // Only a JSON true goes on; a missing "has_more" ends the listing.
    if (page.value("has_more") != QJsonValue(true)) break;
    if (onPage) onPage(listed);
    // The cursor stands for the folder and the limit as well, so neither is sent again.
    QJsonObject next{{"cursor", page.value("cursor")}};
    page = co_await cloudPostJson(api, nextUrl, next);
  }
  co_return listed;
}

Task<CloudDownload> DropboxDrive::resolveDownload(HttpClient& api, CloudEntry entry) const {
  QJsonObject body{{"path", entry.id}};
  const QUrl url = endpoint(hosts().dropboxApi, "/2/files/get_temporary_link");
  const QJsonObject answer = co_await cloudPostJson(api, url, body);
  const QJsonValue link = answer.value("link");
  // The request itself succeeded, so -1 takes the place of an HTTP status.
  if (!link.isString()) throw CloudApiError(-1, QStringLiteral("get_temporary_link"));
  co_return CloudDownload{QUrl(link.toString()), false};
}

Task<QString> DropboxDrive::fetchEmail(HttpClient& api) const {
  const QUrl url = endpoint(hosts().dropboxApi, "/2/users/get_current_account");
  // This endpoint takes no arguments, which is sent as a null body and not as an empty object.
  const std::optional<QJsonObject> none;
  const QJsonObject account = co_await cloudPostJson(api, url, none);
  co_return jsonText(account, "email");
}

Task<> DropboxDrive::revoke(HttpClient& api, HttpClient&, CloudTokens) const {
  // Through the account's client: the token in its Authorization header is the one revoked.
  CloudHttpRequest request;
  request.method = "POST";
  request.url = endpoint(hosts().dropboxApi, "/2/auth/token/revoke");
  std::unique_ptr<CloudHttpResponse> response = co_await api.send(std::move(request));
  // The status is not checked, so a refused revocation passes quietly, while a transfer that
  // breaks off still throws.
  co_await response->discard();
}

}  // namespace qlm
