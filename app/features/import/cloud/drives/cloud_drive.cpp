/*
 * Picks the drive class for an id and holds the requests that drives share. The JSON helpers build
 * a request and pass it to sendForJson, which reads the whole body and lets decodeDriveAnswer turn
 * it into an object or an error. The form helper goes its own way and discards the answer's body.
 */
#include "features/import/cloud/drives/cloud_drive.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/drives/box_drive.h"
#include "features/import/cloud/drives/drive_json.h"
#include "features/import/cloud/drives/dropbox_drive.h"
#include "features/import/cloud/drives/google_drive.h"
#include "features/import/cloud/drives/onedrive_drive.h"
#include "features/import/cloud/drives/yandex_drive.h"

namespace qlm {

namespace {

constexpr int loggedBodyChars = 300;

Task<QJsonObject> sendForJson(HttpClient& api, CloudHttpRequest request) {
  // Copied before the request is moved away. Only the path is kept, so query parameters such as a
  // paging marker stay out of the log and the error.
  const QString path = request.url.path();
  std::unique_ptr<CloudHttpResponse> response = co_await api.send(std::move(request));
  const QByteArray body = co_await response->readAll();
  co_return decodeDriveAnswer(response->status(), body, path);
}

}  // namespace

std::unique_ptr<CloudDrive> CloudDrive::of(CloudDriveId id, std::optional<CloudClient> client,
                                           const CloudHosts& hosts) {
  // value_or evaluates its argument in any case, so buildCloudClient runs even when a client is
  // given.
  CloudClient identity = client.value_or(buildCloudClient(id));
  switch (id) {
    case CloudDriveId::dropbox:
      return std::make_unique<DropboxDrive>(std::move(identity), hosts);
    case CloudDriveId::googleDrive:
      return std::make_unique<GoogleDrive>(std::move(identity), hosts);
    case CloudDriveId::oneDrive:
      return std::make_unique<OneDriveDrive>(std::move(identity), hosts);
    case CloudDriveId::box:
      return std::make_unique<BoxDrive>(std::move(identity), hosts);
    case CloudDriveId::yandex:
      return std::make_unique<YandexDrive>(std::move(identity), hosts);
  }
  // Reached only with a value outside the cases above. There is no default, so a compiler can warn
  // when a drive is added without its case.
  return nullptr;
}

// The behaviour of a drive that does not override it: the call ends at once and sends nothing.
Task<> CloudDrive::revoke(HttpClient&, HttpClient&, CloudTokens) const { co_return; }

QJsonObject decodeDriveAnswer(int status, const QByteArray& body, const QString& path) {
  if (status < 200 || status > 299) {
    // fromUtf8 replaces malformed bytes instead of failing, so a garbled error page is still
    // logged and the status is what gets thrown. The cut counts characters after decoding, not
    // bytes.
    const QString text = QString::fromUtf8(body).left(loggedBodyChars);
    qCWarning(lcCloud).noquote().nospace() << "cloud: " << path << " answered " << status << ": " << text;
    throw CloudApiError(status, path);
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(body);
  // The decoder does its work when its result becomes a QString, so hasError has a meaning only
  // after the line above.
  if (utf8.hasError()) throw CloudFormatError("the answer is not UTF-8");
  // Wrapped in a list, because Qt parses only objects and lists at the top: a bare "null" is
  // valid JSON (the drive's fault, -1), not a format error.
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
  // Inside the added brackets a body of "1,2" parses as two values and an empty body as none; the
  // size test refuses both.
  if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
    throw CloudFormatError(("the answer is not JSON: " + error.errorString()).toStdString());
  const QJsonValue value = doc.array().first();
  if (!value.isObject()) throw CloudApiError(-1, path);
  return value.toObject();
}

Task<QJsonObject> cloudGetJson(HttpClient& api, QUrl url) {
  CloudHttpRequest request;
  request.url = std::move(url);
  co_return co_await sendForJson(api, std::move(request));
}

Task<QJsonObject> cloudPostJson(HttpClient& api, QUrl url, std::optional<QJsonObject> body) {
  CloudHttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.setHeader("Content-Type", "application/json");
  // Without a body the JSON text null is sent, so the request still matches its content type.
  request.body = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray("null");
  co_return co_await sendForJson(api, std::move(request));
}

Task<> cloudPostForm(HttpClient& client, QUrl url, QList<QPair<QString, QString>> form) {
  CloudHttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.setHeader("Content-Type", "application/x-www-form-urlencoded");
  request.body = formEncode(form).toUtf8();
  std::unique_ptr<CloudHttpResponse> response = co_await client.send(std::move(request));
  // Unlike in the JSON helpers, the status is not tested: an error answer ends this call just as a
  // good one does, while whatever the client throws still reaches the caller.
  co_await response->discard();
}

}  // namespace qlm
