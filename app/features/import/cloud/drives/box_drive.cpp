/*
 * Speaks to Box's web API to sign in, list folders, locate a file's bytes, read the account's
 * login and withdraw a token. The user signs in on the account host, while the token, listing,
 * content and revocation addresses lie on the API host, the one origin returned by tokenOrigins. A
 * listing grows page by page in one list until no marker follows.
 */
#include "features/import/cloud/drives/box_drive.h"

#include "core/utils/task.h"
#include "features/import/cloud/drives/drive_json.h"

namespace qlm {

namespace {

void readEntries(const QJsonObject& page, QList<CloudEntry>& listed) {
  for (const QJsonObject& item : jsonItems(page, "entries")) {
    const QString type = jsonText(item, "type");
    if (type != QLatin1String("folder") && type != QLatin1String("file")) continue;  // web links and others
    keepListed(listed, CloudEntry{jsonText(item, "id"), jsonText(item, "name"),
                                  type == QLatin1String("folder"), jsonSize(item.value("size"))});
  }
}

}  // namespace

CloudDriveId BoxDrive::id() const { return CloudDriveId::box; }

OAuthSettings BoxDrive::authSettings() const {
  OAuthSettings clientSettings;
  clientSettings.authorizeUrl = endpoint(hosts().boxAccount, "/api/oauth2/authorize");
  clientSettings.tokenUrl = endpoint(hosts().boxApi, "/oauth2/token");
  clientSettings.client = client();
  clientSettings.pkce = false;
  return clientSettings;
}

QString BoxDrive::rootId() const { return QStringLiteral("0"); }

QStringList BoxDrive::tokenOrigins() const { return {urlOrigin(hosts().boxApi)}; }

// The folder id is taken by value and so lives through the waits in the coroutine's frame; api is
// only a reference and must outlive the listing.
Task<QList<CloudEntry>> BoxDrive::list(HttpClient& api, QString folderId, ListingProgress onPage) const {
  QList<CloudEntry> listed;
  QString marker;
  do {
    QList<QPair<QString, QString>> params{
        {"fields", "id,type,name,size"}, {"limit", "1000"}, {"usemarker", "true"}};
    // The first request has no marker; a later one sends the marker of the page before, so the
    // listing goes on where that page ended.
    if (!marker.isEmpty()) params.append({"marker", marker});
    const QUrl url =
        endpoint(hosts().boxApi, "/2.0/folders/" + pathComponent(folderId) + "/items?" + formEncode(params));
    const QJsonObject page = co_await cloudGetJson(api, url);
    readEntries(page, listed);
    marker = jsonStringOrEmpty(page, "next_marker");
    // Hands over everything gathered so far, not just the new page. The last page is not reported,
    // since it comes with the result: three pages give two calls.
    if (onPage && !marker.isEmpty()) onPage(listed);
  } while (!marker.isEmpty());
  co_return listed;
}

Task<CloudDownload> BoxDrive::resolveDownload(HttpClient&, CloudEntry entry) const {
  // No request is needed, because the address follows from the id; the true marks it as one that
  // wants the account's Authorization header.
  co_return CloudDownload{endpoint(hosts().boxApi, "/2.0/files/" + pathComponent(entry.id) + "/content"),
                          true};
}

Task<QString> BoxDrive::fetchEmail(HttpClient& api) const {
  const QUrl url = endpoint(hosts().boxApi, "/2.0/users/me?fields=login");
  const QJsonObject me = co_await cloudGetJson(api, url);
  co_return jsonText(me, "login");
}

Task<> BoxDrive::revoke(HttpClient&, HttpClient& plain, CloudTokens tokens) const {
  QList<QPair<QString, QString>> form;  // (braced lists in coroutines trip GCC 12)
  form.append({QStringLiteral("client_id"), client().clientId});
  form.append({QStringLiteral("client_secret"), client().clientSecret});
  // The refresh token is preferred, being the one that could still obtain new access tokens; the
  // access token is sent only when there is no other.
  form.append({QStringLiteral("token"), tokens.refreshToken.value_or(tokens.accessToken)});
  const QUrl url = endpoint(hosts().boxApi, "/oauth2/revoke");
  co_await cloudPostForm(plain, url, form);
}

}  // namespace qlm
