/*
 * Signs in to Google and reads files through version 3 of the Drive API. A folder is listed by
 * searching for items that have it as a parent, page after page until no token for a next page
 * comes. Shortcuts are replaced by their targets while a page is read, so later listings and
 * downloads work with the target's id.
 */
#include "features/import/cloud/drives/google_drive.h"

#include "core/utils/task.h"
#include "features/import/cloud/drives/drive_json.h"

namespace qlm {

namespace {

const QString folderType = QStringLiteral("application/vnd.google-apps.folder");
const QString shortcutType = QStringLiteral("application/vnd.google-apps.shortcut");

/// The id inside a quoted text of Drive's query language, where "\" and "'" are escaped.
QString quotedId(QString id) {
  // Backslashes are doubled first; in the other order the backslash added before a quote would be
  // doubled too. The id a'b gives 'a\'b'.
  id.replace('\\', QLatin1String("\\\\"));
  id.replace('\'', QLatin1String("\\'"));
  return '\'' + id + '\'';
}

void readFiles(const QJsonObject& page, QList<CloudEntry>& listed) {
  for (const QJsonObject& item : jsonItems(page, "files")) {
    QString id = jsonText(item, "id");
    QString type = jsonText(item, "mimeType");
    const QJsonValue details = item.value("shortcutDetails");
    // Id and type come from the target, while name and size are still read from the shortcut. A
    // shortcut to a folder therefore opens like a folder; one without details keeps its own type
    // and counts as a file.
    if (type == shortcutType && details.isObject()) {  // a shortcut stands for its target
      id = jsonText(details.toObject(), "targetId");
      type = jsonText(details.toObject(), "targetMimeType");
    }
    keepListed(listed,
               CloudEntry{id, jsonText(item, "name"), type == folderType, jsonSize(item.value("size"))});
  }
}

}  // namespace

CloudDriveId GoogleDrive::id() const { return CloudDriveId::googleDrive; }

OAuthSettings GoogleDrive::authSettings() const {
  OAuthSettings clientSettings;
  clientSettings.authorizeUrl = endpoint(hosts().googleAccounts, "/o/oauth2/v2/auth");
  clientSettings.tokenUrl = endpoint(hosts().googleOAuth, "/token");
  clientSettings.client = client();
  // A scope names a permission, not a host: it stays Google's own value wherever the hosts point.
  clientSettings.scopes = {"https://www.googleapis.com/auth/drive.readonly", "email"};
  // Google gives a refresh token for offline access, but on a repeated sign-in only when consent
  // is asked for again, so both parameters are needed.
  clientSettings.extraParams = {{"access_type", "offline"}, {"prompt", "consent"}};
  clientSettings.pkce = true;
  return clientSettings;
}

QString GoogleDrive::rootId() const { return QStringLiteral("root"); }

QStringList GoogleDrive::tokenOrigins() const { return {urlOrigin(hosts().googleApi)}; }

Task<QList<CloudEntry>> GoogleDrive::list(HttpClient& api, QString folderId, ListingProgress onPage) const {
  QList<CloudEntry> listed;
  QString pageToken;
  do {
    // The whole query is repeated for each page, with only the page token added. Drive returns
    // just the fields named here: without "nextPageToken" the listing would stop after the first
    // page, and a field that readFiles uses has to be named too. Trashed items keep their parents,
    // so they are excluded explicitly.
    QList<QPair<QString, QString>> params{
        {"q", quotedId(folderId) + " in parents and trashed=false"},
        {"fields", "nextPageToken,files(id,name,mimeType,size,shortcutDetails(targetId,targetMimeType))"},
        {"pageSize", "1000"}};
    if (!pageToken.isEmpty()) params.append({"pageToken", pageToken});
    const QUrl url = endpoint(hosts().googleApi, "/drive/v3/files?" + formEncode(params));
    const QJsonObject page = co_await cloudGetJson(api, url);
    readFiles(page, listed);
    pageToken = jsonStringOrEmpty(page, "nextPageToken");
    if (onPage && !pageToken.isEmpty()) onPage(listed);
  } while (!pageToken.isEmpty());
  co_return listed;
}

Task<CloudDownload> GoogleDrive::resolveDownload(HttpClient&, CloudEntry entry) const {
  // No request is made here; the URL follows from the id, and true says that the token has to go
  // with it.
  co_return CloudDownload{
      endpoint(hosts().googleApi, "/drive/v3/files/" + pathComponent(entry.id) + "?alt=media"), true};
}

Task<QString> GoogleDrive::fetchEmail(HttpClient& api) const {
  // Drive refuses this call unless it names the fields it wants.
  const QUrl url = endpoint(hosts().googleApi, "/drive/v3/about?fields=user(emailAddress)");
  const QJsonObject about = co_await cloudGetJson(api, url);
  const QJsonValue user = about.value("user");
  co_return user.isObject() ? jsonText(user.toObject(), "emailAddress") : QString();
}

Task<> GoogleDrive::revoke(HttpClient&, HttpClient& plain, CloudTokens tokens) const {
  QList<QPair<QString, QString>> form;  // (braced lists in coroutines trip GCC 12)
  // The refresh token outlives the access token, so it is the one revoked when the account has it.
  // It travels in the form, which is why the plain client is enough.
  form.append({QStringLiteral("token"), tokens.refreshToken.value_or(tokens.accessToken)});
  const QUrl url = endpoint(hosts().googleOAuth, "/revoke");
  co_await cloudPostForm(plain, url, form);
}

}  // namespace qlm
