#pragma once
// Frees the song and artwork files of deleted tracks that no remaining track uses. A deletion
// first lists its tracks' stored songs in "delete-later.json" (`announce`), before its database
// write commits, so that a crash in between never leaves song files that start-up would import
// again as recovered. After the write (`release`) every such file is deleted at once; a file that
// cannot be deleted yet (the engine had not let go, another program holds it) is tried once more
// 2 s later and otherwise stays listed for the next start. A song file another track still uses,
// and an artwork file another track shows, are never deleted. Paths that are not plain stored
// paths are left alone.
//
// One long-lived object (the provider's). Its calls come from the UI thread; which files are still
// used is asked of the library on a connection of a worker's own, where the files and the list
// are handled too, one job after another, so that a deletion of thousands of tracks never holds
// the UI thread. Nothing throws.

#include <qcoro/qcorotask.h>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <map>
#include <memory>

#include "core/db/track_repository.h"
#include "core/di/provider.h"
#include "core/storage/delete_later_list.h"
#include "core/utils/lifetime.h"
#include "core/utils/task.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class Clock;
class ClockTimer;

class StoredFileRelease {
 public:
  static constexpr qint64 kRetryDelayMs = 2000;

  StoredFileRelease(AppStorage& storage, const ArtworkStore& artwork, LibraryDatabase& db, Clock& clock);
  ~StoredFileRelease();

  /// Lists the stored songs of `trackIds`, as the library holds them now, in "delete-later.json";
  /// returns them (distinct, plain stored paths only) for `release`. When the list cannot be
  /// written the paths are still returned: the deletion goes on unprotected.
  Task<QStringList> announce(QStringList trackIds);
  /// After the deletion's write: frees what `deleted` names and takes every announced path that is
  /// gone or still used off the list; failures are retried once after kRetryDelayMs.
  Task<void> release(QList<DeletedTrack> deleted, QStringList announced);

 private:
  DeleteLaterList list() const;
  /// Frees the songs (stored paths) and the pictures (id, file) that no track uses any more.
  Task<void> freeFiles(QSet<QString> songs, QList<std::pair<QString, QString>> pictures, bool retryFailures);
  void retryLater(QSet<QString> paths);

  AppStorage& storage_;
  const ArtworkStore& artwork_;
  LibraryDatabase& db_;
  Clock& clock_;
  QThreadPool files_;                                       // one thread: the list's updates keep their order
  std::map<quint64, std::unique_ptr<ClockTimer>> retries_;  // by retry number, until it fires
  quint64 nextRetry_ = 0;
  Lifetime lifetime_;
};

std::shared_ptr<StoredFileRelease> makeStoredFileRelease(ProviderContainer& c);
inline const Provider<StoredFileRelease> storedFileReleaseProvider{"storedFileReleaseProvider",
                                                                   makeStoredFileRelease};

}  // namespace qlm
