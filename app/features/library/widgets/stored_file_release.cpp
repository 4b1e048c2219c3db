/*
 * Deletes song files and artwork pictures once the tracks that named them are gone from the
 * database. A caller runs announce before the deletion and hands the returned paths to release
 * after it. Both release and the timer callback of retry put each path through settle and take the
 * settled ones off the delete-later list. Use is checked against the track repository at that
 * moment, so release must follow the write: before it, the deleted tracks would still count as
 * users.
 */
#include "features/library/widgets/stored_file_release.h"

#include <QFile>
#include <QSet>

#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"

namespace qlm {

StoredFileRelease::StoredFileRelease(AppStorage& storage, const ArtworkStore& artwork,
                                     const TrackRepository& tracks, Clock& clock)
    : storage_(storage), artwork_(artwork), tracks_(tracks), clock_(clock) {}

StoredFileRelease::~StoredFileRelease() = default;

// The order matters: a file in use stops at the first test and never reaches deleteStored. The
// existence test comes last, so a file that is already gone counts as settled even when the delete
// call fails.
bool StoredFileRelease::settle(const QString& path) {
  return tracks_.fileInUse(path) || storage_.deleteStored(path) || !QFile::exists(storage_.resolve(path));
}

QStringList StoredFileRelease::announce(const QStringList& trackIds) {
  QStringList paths;
  QSet<QString> seen;
  for (const QString& id : trackIds) {
    const auto track = tracks_.byId(id);
    if (!track || !AppStorage::isStored(track->filePath) || seen.contains(track->filePath)) continue;
    seen.insert(track->filePath);
    paths.append(track->filePath);
  }
  storage_.deleteLaterAll(paths);
  return paths;
}

void StoredFileRelease::release(const QList<DeletedTrack>& deleted, const QStringList& announced) {
  // Announced paths take part even if no entry of `deleted` names them; one that is still in use
  // then settles and leaves the list.
  QSet<QString> candidates(announced.begin(), announced.end());
  for (const DeletedTrack& d : deleted) {
    if (AppStorage::isStored(d.filePath)) candidates.insert(d.filePath);
  }
  QStringList failed;
  QStringList settled;
  for (const QString& path : std::as_const(candidates)) {
    (settle(path) ? settled : failed).append(path);
  }
  storage_.forgetDeleteLater(settled);
  deleteUnusedArtwork(deleted);
  if (!failed.isEmpty()) retry(failed);
}

void StoredFileRelease::deleteUnusedArtwork(const QList<DeletedTrack>& deleted) {
  QSet<QString> ids;
  for (const DeletedTrack& d : deleted) {
    if (!d.artworkId.isEmpty()) ids.insert(d.artworkId);
  }
  const QSet<QString> used = tracks_.artworkInUse(ids);
  for (const QString& id : std::as_const(ids)) {
    if (used.contains(id)) continue;
    const QString file = artwork_.pathFor(id);  // empty for an id that is not well formed
    if (!file.isEmpty()) QFile::remove(file);   // a missing or stuck picture is no matter
  }
}

void StoredFileRelease::retry(const QStringList& paths) {
  // Each retry has its own number, so overlapping retries keep separate timers and the callback
  // can erase its own entry.
  const quint64 number = nextRetry_++;
  retries_[number] = clock_.startTimer(kRetryDelayMs, [this, paths, number] {
    QStringList settled;
    for (const QString& path : paths) {
      if (settle(path)) settled.append(path);
    }
    storage_.forgetDeleteLater(settled);  // what is left stays listed for the next start
    retries_.erase(number);               // the clock runs this callback from its own copy
  });
}

std::shared_ptr<StoredFileRelease> makeStoredFileRelease(ProviderContainer& c) {
  return std::make_shared<StoredFileRelease>(c.read(appStorageProvider), c.read(artworkStoreProvider),
                                             c.read(trackRepositoryProvider), c.read(clockProvider));
}

}  // namespace qlm
