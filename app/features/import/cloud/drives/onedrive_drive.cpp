/*
 * Signs in to Microsoft and reads OneDrive through Graph, addressing folders and files by item id.
 * A listing starts from a URL built here and then follows the links that Graph returns until a
 * page has none. Nothing here overrides revoke, so the base's version, which does nothing,
 * applies.
 */
#include "features/import/cloud/drives/onedrive_drive.h"

#include "core/utils/task.h"
#include "features/import/cloud/drives/drive_json.h"

namespace qlm {

namespace {

void readItems(const QJsonObject& page, QList<CloudEntry>& listed) {
  for (const QJsonObject& item : jsonItems(page, "value")) {
    // Graph tells an item's kind by which of these objects is present, so presence is tested and
    // not content: an empty "file" object still makes a file.
    const bool isFolder = !item.value("folder").isNull() && !item.value("folder").isUndefined();
    const bool isFile = !item.value("file").isNull() && !item.value("file").isUndefined();
    if (!isFolder && !isFile) continue;  // packages (notebooks, albums) are neither
    keepListed(listed, CloudEntry{jsonText(item, "id"), jsonText(item, "name"), isFolder,
                                  jsonSize(item.value("size"))});
  }
}

}  // namespace

CloudDriveId OneDriveDrive::id() const { return CloudDriveId::oneDrive; }

OAuthSettings OneDriveDrive::authSettings() const {
  OAuthSettings clientSettings;
  clientSettings.authorizeUrl = endpoint(hosts().microsoftLogin, "/common/oauth2/v2.0/authorize");
  clientSettings.tokenUrl = endpoint(hosts().microsoftLogin, "/common/oauth2/v2.0/token");
  clientSettings.client = client();
  // Microsoft issues a refresh token only when "offline_access" is among the scopes; "User.Read"
  // covers the "/me" request of fetchEmail.
  clientSettings.scopes = {"Files.Read", "User.Read", "offline_access"};
  // Shows the account chooser even if the browser is already signed in, so that another account
  // can be picked.
  clientSettings.extraParams = {{"prompt", "select_account"}};
  clientSettings.pkce = true;
  return clientSettings;
}

QString OneDriveDrive::rootId() const { return QStringLiteral("root"); }

QStringList OneDriveDrive::tokenOrigins() const { return {urlOrigin(hosts().microsoftGraph)}; }

Task<QList<CloudEntry>> OneDriveDrive::list(HttpClient& api, QString folderId, ListingProgress onPage) const {
  QList<CloudEntry> listed;
  // "folder" and "file" have to be selected, since readItems skips an item that shows neither. The
  // "$" is sent as "%24", which the server decodes.
  const QString query = formEncode({{"$top", "1000"}, {"$select", "id,name,size,folder,file"}});
  QUrl url = endpoint(hosts().microsoftGraph,
                      "/v1.0/me/drive/items/" + pathComponent(folderId) + "/children?" + query);
  while (true) {
    const QJsonObject page = co_await cloudGetJson(api, url);
    readItems(page, listed);
    // The link is a complete URL that already holds the query and the position, so nothing is
    // added to it.
    const QJsonValue next = page.value("@odata.nextLink");
    if (!next.isString()) break;
    if (onPage) onPage(listed);
    // Taken as given; the account's client sends its token only to the Graph host.
    url = QUrl::fromEncoded(next.toString().toUtf8());
  }
  co_return listed;
}

Task<CloudDownload> OneDriveDrive::resolveDownload(HttpClient& api, CloudEntry entry) const {
  const QString item = "/v1.0/me/drive/items/" + pathComponent(entry.id);
  const QUrl url = endpoint(hosts().microsoftGraph, item);
  const QJsonObject answer = co_await cloudGetJson(api, url);
  const QJsonValue link = answer.value("@microsoft.graph.downloadUrl");
  // The pre-authenticated link is fetched without the token (false); the fallback is on the Graph
  // host and needs it (true).
  if (link.isString()) co_return CloudDownload{QUrl(link.toString()), false};
  co_return CloudDownload{endpoint(hosts().microsoftGraph, item + "/content"), true};
}

Task<QString> OneDriveDrive::fetchEmail(HttpClient& api) const {
  const QUrl url = endpoint(hosts().microsoftGraph, "/v1.0/me?$select=mail,userPrincipalName");
  const QJsonObject me = co_await cloudGetJson(api, url);
  // "mail" can be null, for instance for an account without a mailbox; the sign-in name is used
  // then.
  const QString mail = jsonStringOrEmpty(me, "mail");
  co_return mail.isEmpty() ? jsonText(me, "userPrincipalName") : mail;
}

}  // namespace qlm
