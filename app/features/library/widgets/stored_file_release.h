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
// One long-lived object (the provider's), UI thread only; nothing here throws.

#include <QStringList>
#include <map>
#include <memory>

#include "core/db/track_repository.h"
#include "core/di/provider.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class Clock;
class ClockTimer;

class StoredFileRelease {
 public:
  static constexpr qint64 kRetryDelayMs = 2000;

  StoredFileRelease(AppStorage& storage, const ArtworkStore& artwork, const TrackRepository& tracks,
                    Clock& clock);
  ~StoredFileRelease();

  /// The stored song paths of `trackIds` as the library holds them now, listed in
  /// "delete-later.json"; returns them (distinct, plain stored paths only) for `release`. When the
  /// list cannot be written the paths are still returned: the deletion goes on unprotected.
  QStringList announce(const QStringList& trackIds);
  /// After the deletion's write: frees what `deleted` names and takes every announced path that is
  /// gone or still used off the list; failures are retried once after kRetryDelayMs.
  void release(const QList<DeletedTrack>& deleted, const QStringList& announced);

 private:
  /// True when the song file at `path` needs no more work: a track uses it, it was deleted now, or
  /// it is gone.
  bool settle(const QString& path);
  void deleteUnusedArtwork(const QList<DeletedTrack>& deleted);
  void retry(const QStringList& paths);

  AppStorage& storage_;
  const ArtworkStore& artwork_;
  const TrackRepository& tracks_;
  Clock& clock_;
  std::map<quint64, std::unique_ptr<ClockTimer>> retries_;  // by retry number, until it fires
  quint64 nextRetry_ = 0;
};

std::shared_ptr<StoredFileRelease> makeStoredFileRelease(ProviderContainer& c);
inline const Provider<StoredFileRelease> storedFileReleaseProvider{"storedFileReleaseProvider",
                                                                   makeStoredFileRelease};

}  // namespace qlm
