/*
 * Downloads one drive file in steps: the drive resolves a link, fetch gets the answer, copyBody
 * streams it to a temporary file, and a rename gives it its final name. Failures travel as
 * exceptions, and once the temporary file exists each of them passes through the cleanup at the
 * end of downloadCloudFile. The cancel signal is handed to the requests and also checked between
 * steps.
 */
#include "features/import/cloud/cloud_download_file.h"

#include <QDir>
#include <QFile>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"

namespace qlm {

namespace {

CloudHttpRequest getOf(const QUrl& url, bool followRedirects, const CancelSignal& cancel) {
  CloudHttpRequest request;
  request.url = url;
  request.followRedirects = followRedirects;
  request.abort = cancel;
  return request;
}

/// The answer with the file's bytes: through the account's client when the link needs the
/// token, where a redirect is followed once by hand through the plain client (so the token does
/// not travel with it); otherwise through the plain client, which follows redirects itself.
Task<std::unique_ptr<CloudHttpResponse>> fetch(const CloudFileDownload& job, CloudDownload link) {
  if (!link.needsAuth) {
    CloudHttpRequest request = getOf(link.url, true, job.cancel);
    co_return co_await job.plain->send(std::move(request));
  }
  CloudHttpRequest signed_ = getOf(link.url, false, job.cancel);
  std::unique_ptr<CloudHttpResponse> response = co_await job.api->send(std::move(signed_));
  const QByteArray location = response->header("Location");
  // Anything but a redirect with a target goes back as it is, error statuses included; the caller
  // judges the status.
  if (response->status() < 300 || response->status() > 399 || location.isEmpty()) co_return response;
  co_await response->discard();
  // Location may be relative, so it is resolved against the link that was asked.
  CloudHttpRequest redirected = getOf(link.url.resolved(QUrl::fromEncoded(location)), true, job.cancel);
  co_return co_await job.plain->send(std::move(redirected));
}

// A name that cannot be cleaned is replaced by one made from the clock: 5000 gives "Track
// 5000.mp3".
QString finalNameOf(const CloudFileDownload& job) {
  const std::optional<QString> cleaned = safeFileName(job.entry.name);
  return cleaned ? *cleaned : QStringLiteral("Track %1.mp3").arg(job.nowMs());
}

/// Streams the body into `file`; the received byte count.
Task<qint64> copyBody(const CloudFileDownload& job, CloudHttpResponse& response, QFile& file) {
  // Without an announced length, the size from the drive's listing serves for the percentage.
  const qint64 total = response.contentLength() >= 0 ? response.contentLength() : job.entry.size;
  qint64 received = 0;
  int published = -1;
  while (true) {
    std::optional<QByteArray> chunk = co_await response.nextChunk();
    if (!chunk) break;
    if (job.cancel.isDone()) throw DownloadCancelled();
    if (file.write(*chunk) != chunk->size()) throw FileError(QStringLiteral("write"), file.fileName(), 0);
    received += chunk->size();
    if (total < 1) continue;  // no length known: the row shows no percentage
    // With 500 of 2000 bytes this is 25, reported as 0.25; at 510 bytes it is still 25 and nothing
    // is reported. The clamp holds it at 100 if more arrives than the total.
    const int percent = static_cast<int>(std::clamp<qint64>(received * 100 / total, 0, 100));
    if (percent != published) {
      published = percent;
      if (job.onProgress) job.onProgress(percent / 100.0);
    }
  }
  co_return received;
}

}  // namespace

ShortDownload::ShortDownload(qint64 received, qint64 announced)
    : std::runtime_error(QStringLiteral("the answer ended after %1 of %2 bytes")
                             .arg(QString::number(received), QString::number(announced))
                             .toStdString()) {}

Task<QString> downloadCloudFile(CloudFileDownload job) {
  const CloudDownload link = co_await job.drive->resolveDownload(*job.api, job.entry);
  if (job.cancel.isDone()) throw DownloadCancelled();
  std::unique_ptr<CloudHttpResponse> response = co_await fetch(job, link);
  if (response->status() != 200) {
    co_await response->discard();
    throw CloudApiError(response->status(), QStringLiteral("download"));
  }

  if (!QDir().mkpath(job.folder)) throw FileError(QStringLiteral("create folder"), job.folder, 0);
  QFile file(job.folder + QLatin1Char('/') +
             uniqueTempName(QStringLiteral(".incoming_"), QStringLiteral(".part")));
  // NewOnly refuses an existing file, so another download's partial file is never overwritten.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw FileError(QStringLiteral("create"), file.fileName(), 0);

  // The exception is kept so that the partial file can be removed before it is thrown again.
  std::exception_ptr failure;
  try {
    const qint64 received = co_await copyBody(job, *response, file);
    // Buffered bytes may fail to reach the disk only now, so this is checked before the file
    // counts as complete.
    if (!file.flush()) throw FileError(QStringLiteral("write"), file.fileName(), 0);
    file.close();
    if (job.cancel.isDone()) throw DownloadCancelled();
    // A connection that closed early must not pass for a complete song.
    if (response->contentLength() >= 0 && received != response->contentLength())
      throw ShortDownload(received, response->contentLength());
    // The free name is sought only after the whole body has arrived, just before it is taken.
    const QString finalPath = freeFilePath(job.folder, finalNameOf(job));
    if (!file.rename(finalPath)) throw FileError(QStringLiteral("rename"), finalPath, 0);
    co_return finalPath;
  } catch (...) {
    failure = std::current_exception();
  }
  file.close();
  file.remove();
  // After a cancel, whatever failure ended the transfer is reported as a cancellation.
  if (job.cancel.isDone()) throw DownloadCancelled();
  std::rethrow_exception(failure);
}

}  // namespace qlm
