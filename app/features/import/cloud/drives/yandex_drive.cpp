/*
 * Signs in to Yandex and reads Yandex Disk, where an entry's path serves as its id. Listings
 * advance by a numeric offset and compare it with the total that each page reports. File requests
 * go to the disk host and the account lookup to the login host, so both are token origins.
 */
#include "features/import/cloud/drives/yandex_drive.h"

#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/drives/drive_json.h"

namespace qlm {

namespace {

// The answer is cut down to these fields, so one that list() reads has to be named here. Without
// the total, for example, it would read as 0 and the listing would end after the first page.
const QString listedFields = QStringLiteral(
    "_embedded.items.name,_embedded.items.path,_embedded.items.type,_embedded.items.size,_embedded.total");

}  // namespace

CloudDriveId YandexDrive::id() const { return CloudDriveId::yandex; }

// No scopes are set; Yandex then grants the permissions registered for the client.
OAuthSettings YandexDrive::authSettings() const {
  OAuthSettings clientSettings;
  clientSettings.authorizeUrl = endpoint(hosts().yandexOAuth, "/authorize");
  clientSettings.tokenUrl = endpoint(hosts().yandexOAuth, "/token");
  clientSettings.client = client();
  clientSettings.pkce = true;
  return clientSettings;
}

QString YandexDrive::rootId() const { return QStringLiteral("disk:/"); }

QStringList YandexDrive::tokenOrigins() const {
  return {urlOrigin(hosts().yandexDisk), urlOrigin(hosts().yandexLogin)};
}

Task<QList<CloudEntry>> YandexDrive::list(HttpClient& api, QString folderId, ListingProgress onPage) const {
  QList<CloudEntry> listed;
  qint64 offset = 0;
  qint64 total = 0;
  // With 2,500 items the offset goes from 0 to 1,000, 2,000 and 2,500, where the loop ends; onPage
  // is called after the first two pages.
  do {
    const QString query = formEncode({{"path", folderId},
                                      {"limit", "1000"},
                                      {"offset", QString::number(offset)},
                                      {"fields", listedFields}});
    const QUrl url = endpoint(hosts().yandexDisk, "/v1/disk/resources?" + query);
    const QJsonObject page = co_await cloudGetJson(api, url);
    const QJsonValue embedded = page.value("_embedded");
    // The answer for a path that is a file has no embedded list, so the result is empty and not an
    // error.
    if (!embedded.isObject()) break;
    // The raw array is kept for its size: the offset has to count the items that jsonItems or
    // keepListed leave out as well. Counting only the kept ones would fetch some items again and
    // list them twice.
    const QJsonArray items = embedded.toObject().value("items").toArray();
    for (const QJsonObject& item : jsonItems(embedded.toObject(), "items")) {
      keepListed(listed,
                 CloudEntry{jsonText(item, "path"), jsonText(item, "name"),
                            jsonText(item, "type") == QLatin1String("dir"), jsonSize(item.value("size"))});
    }
    if (items.isEmpty()) break;  // an empty page ends the listing whatever the total says
    offset += items.size();
    // Read anew from each page, so a total that changes during the listing is followed.
    total = jsonSize(embedded.toObject().value("total"));
    if (onPage && offset < total) onPage(listed);
  } while (offset < total);
  co_return listed;
}

Task<CloudDownload> YandexDrive::resolveDownload(HttpClient& api, CloudEntry entry) const {
  const QUrl url =
      endpoint(hosts().yandexDisk, "/v1/disk/resources/download?" + formEncode({{"path", entry.id}}));
  const QJsonObject answer = co_await cloudGetJson(api, url);
  const QJsonValue href = answer.value("href");
  // An answer without a link is reported with -1, as there is no failing HTTP status to give.
  if (!href.isString()) throw CloudApiError(-1, QStringLiteral("resources/download"));
  co_return CloudDownload{QUrl(href.toString()), false};
}

Task<QString> YandexDrive::fetchEmail(HttpClient& api) const {
  const QUrl url = endpoint(hosts().yandexLogin, "/info?format=json");
  const QJsonObject info = co_await cloudGetJson(api, url);
  // Read leniently, so an address that is missing or not a text leads to the login and not to an
  // error.
  const QString email = jsonStringOrEmpty(info, "default_email");
  co_return email.isEmpty() ? jsonText(info, "login") : email;
}

Task<> YandexDrive::revoke(HttpClient&, HttpClient& plain, CloudTokens tokens) const {
  if (client().clientSecret.isEmpty()) co_return;  // Yandex revokes only for clients with a secret
  QList<QPair<QString, QString>> form;             // (braced lists in coroutines trip GCC 12)
  // The form carries the token and the client's credentials itself, so it goes through the plain
  // client.
  form.append({QStringLiteral("access_token"), tokens.accessToken});
  form.append({QStringLiteral("client_id"), client().clientId});
  form.append({QStringLiteral("client_secret"), client().clientSecret});
  const QUrl url = endpoint(hosts().yandexOAuth, "/revoke_token");
  co_await cloudPostForm(plain, url, form);
}

}  // namespace qlm
