#pragma once
// The cloud download queue: fetches the files picked in the cloud browser from a signed-in drive
// into the drive's incoming folder ("incoming/cloud/<drive>") and hands them to the library's
// import with the source "cloud", moving them. At most three downloads run at a time, in the
// order queued; a failed download is tried twice more (after 2 s and 4 s), except when the
// account is signed out; files that finish within 1.5 s of each other are imported together.
// Cancelling removes a file's item and its partial file. Half-written files of an earlier run
// are removed when the queue is created.
// One long-lived controller (cloudDownloadsProvider); UI thread only.

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QObject>
#include <functional>
#include <memory>

#include "core/utils/lifetime.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_download_item.h"
#include "features/import/cloud/one_shot.h"

namespace qlm {

class AppStorage;
class Clock;
class ClockTimer;
class CloudAccountsController;
class HttpClient;

class CloudDownloadController : public QObject {
  Q_OBJECT

 public:
  static constexpr int maxRunning = 3;
  static constexpr qint64 importDelayMs = 1500;
  static constexpr qint64 retryDelaysMs[] = {2000, 4000};

  /// The library's import entry: stores the files (moving them) and imports them; `stop` gives
  /// up while it waits for the library to be free.
  using StoreAndImport = std::function<Task<>(QStringList paths, std::function<bool()> stop)>;

  struct Services {
    CloudAccountsController& accounts;
    HttpClient& http;  ///< the shared patient client
    AppStorage& storage;
    Clock& clock;
    StoreAndImport storeAndImport;
  };

  /// Every service must outlive the controller.
  explicit CloudDownloadController(Services services, QObject* parent = nullptr);
  /// Stops every running download (their partial files are removed) and gives up a pending import.
  ~CloudDownloadController() override;

  const CloudDownloads& state() const { return state_; }
  /// Queues the files among `entries` (folders are skipped). A file that is queued, downloading
  /// or finished stays as it is; a failed one is queued again.
  void enqueue(CloudDriveId drive, const QList<CloudEntry>& entries);
  /// Ends and removes the queued or downloading files of `keys`; others are left alone.
  void cancel(const QStringList& keys);
  /// Cancels every queued or downloading file of the drive (sign-out).
  void cancelDrive(CloudDriveId drive);

  /// The drive's incoming folder.
  QString incomingFolder(CloudDriveId drive) const;

  /// Done once downloads can start: the parts an earlier run left behind are gone.
  OneShot<Done> ready() const { return leftoversCleaned_; }

 signals:
  void stateChanged();

 private:
  void pump();
  Task<> run(QString key, CancelSignal cancel);
  Task<QString> attempt(const CloudDownloadItem& item, const QString& key, CancelSignal cancel);
  Task<> importFinished();
  void update(const QString& key, const std::function<CloudDownloadItem(const CloudDownloadItem&)>& change);
  void setState(CloudDownloads next);

  Services services_;
  CloudDownloads state_;
  QStringList waiting_;
  QMap<QString, CancelSignal> jobs_;
  QList<QPair<QString, QString>> finishedPaths_;  ///< key and final path, in the order they finished
  std::unique_ptr<ClockTimer> importTimer_;
  Lifetime lifetime_;
  // Downloads start writing once the parts an earlier run left behind are gone, so the clean-up
  // never takes a part that is being written.
  OneShot<Done> leftoversCleaned_;
};

/// Removes the ".incoming_*.part" files directly in each drive's incoming folder; other files
/// stay. Failures end the work on that folder silently. Runs on any thread.
void removeLeftoverDownloads(const QStringList& folders);

}  // namespace qlm
