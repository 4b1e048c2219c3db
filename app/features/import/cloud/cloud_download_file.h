#pragma once
// Fetching one file of a drive into the drive's incoming folder: the drive client says where the
// bytes are; a link that needs the account's token goes through the account's client with
// redirects handed back, and one redirect is then followed without the token; the body is
// streamed to a ".incoming_<time>_<n>.part" file that takes the entry's cleaned name (or the
// first free variant of it) only once it is complete. A body shorter than its announced length
// is a failure, never a file. UI thread only.

#include <qcoro/qcorotask.h>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/utils/task.h"
#include "features/import/cloud/drives/cloud_drive.h"
#include "features/import/cloud/one_shot.h"

namespace qlm {

/// A download that its cancel signal ended. Never shown or logged.
class DownloadCancelled : public std::runtime_error {
 public:
  DownloadCancelled() : std::runtime_error("cancelled") {}
};

/// An answer that ended before the length it announced.
class ShortDownload : public std::runtime_error {
 public:
  ShortDownload(qint64 received, qint64 announced);
};

struct CloudFileDownload {
  std::shared_ptr<CloudDrive> drive;
  std::shared_ptr<HttpClient> api;  ///< the account's authorized client
  HttpClient* plain = nullptr;      ///< the shared patient client
  CloudEntry entry;
  QString folder;  ///< the drive's incoming folder (created when missing)
  CancelSignal cancel;
  std::function<void(double)> onProgress;  ///< each new whole percentage, as a fraction
  std::function<qint64()> nowMs;           ///< for the name of a file without one
};

/// The final path of the downloaded file. Throws DownloadCancelled once `cancel` completed,
/// CloudApiError (status, "download") for a final status other than 200, ShortDownload, FileError
/// and the clients' failures; no partial file is left behind.
Task<QString> downloadCloudFile(CloudFileDownload job);

}  // namespace qlm
