/*
 * Takes a deletion from the question to the closing notice in a fixed order: the files are
 * announced, the database write runs, the holders of the tracks let go, and only then are the
 * files released. A failed write skips the holders but still calls the file release, with no
 * deleted tracks, so that the announced paths leave the list. A holder that fails is logged and
 * does not stop the steps after it.
 */
#include "features/library/track_list/track_deletion.h"

#include "core/db/db_error.h"
#include "core/db/track_repository.h"
#include "core/l10n/tr.h"
#include "core/playback/playback_controller.h"
#include "core/ui/dialog_service.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/lyrics_purge.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/track_list/stored_file_release.h"
#include "features/library/track_list/track_delete_worker.h"
#include "shared/notices/notice_service.h"

namespace qlm {

TrackDeletion::TrackDeletion(DialogService& dialogs, LibraryDatabase& db, StoredFileRelease& files,
                             NoticeService& notices, TrackReleasers releasers)
    : dialogs_(dialogs), db_(db), files_(files), notices_(notices), releasers_(std::move(releasers)) {}

Task<bool> TrackDeletion::confirmAndDelete(QStringList trackIds) {
  if (trackIds.isEmpty()) co_return false;
  const QString message = trackIds.size() == 1 ? qlm::tr("This track will be deleted permanently.")
                                               : qlm::tr("Selected tracks will be deleted permanently.");
  const bool confirmed = co_await dialogs_.confirm(qlm::tr("Are you sure?"), qlm::tr("Delete"), message);
  if (!confirmed) co_return false;
  co_return co_await deleteConfirmed(std::move(trackIds));
}

Task<bool> TrackDeletion::deleteConfirmed(QStringList trackIds) {
  // Must come before the write: the songs are looked up in the library by these ids, and their
  // records are gone afterwards.
  const QStringList announced = co_await files_.announce(trackIds);
  QList<DeletedTrack> deleted;
  // C++ allows no co_await inside a catch handler, so the handler only notes the failure and the
  // waiting clean-up follows below.
  bool written = true;
  try {
    deleted = co_await deleteTracksOnWorker(db_, trackIds);
  } catch (const DbError& e) {
    qCWarning(lcLibrary).noquote() << "library: deleting tracks failed:" << e.what();
    written = false;
  }
  if (!written) {
    co_await files_.release(QList<DeletedTrack>(),
                            announced);  // nothing was deleted: the files stay and leave the list
    notices_.showNotice(qlm::tr("The tracks could not be deleted."), QStringLiteral("error"));
    co_return false;
  }
  const QSet<QString> ids(trackIds.begin(), trackIds.end());
  // Each holder is awaited before the files are released, since a song still held open may resist
  // deletion and have to wait for the retry.
  co_await release("playback", releasers_.playback, ids);
  co_await release("duration prober", releasers_.prober, ids);
  co_await release("lyrics", releasers_.lyrics, trackIds);
  co_await files_.release(deleted, announced);
  // Counts what the write really deleted, not what was asked for: five ids of which one was
  // already gone give a notice of 4 tracks. When none was left, no notice appears, yet the result
  // is true.
  if (deleted.size() == 1) {
    notices_.showNotice(qlm::tr("Track removed"));
  } else if (!deleted.isEmpty()) {
    notices_.showNotice(qlm::tr("%@ tracks removed", {deleted.size()}));
  }
  co_return true;
}

// An empty releaser is skipped, as calling an empty std::function throws. Exceptions derived from
// std::exception end here, so the next holder and the file release still get their turn.
template <class Ids>
Task<void> TrackDeletion::release(const char* who, const std::function<Task<void>(Ids)>& releaser, Ids ids) {
  if (!releaser) co_return;
  try {
    co_await releaser(std::move(ids));
  } catch (const std::exception& e) {
    // The records are gone already; a file still held is retried by the file release.
    qCWarning(lcLibrary).noquote() << "library: the" << who
                                   << "did not let go of deleted tracks:" << e.what();
  }
}

// The closures keep a reference to the container and read each service only when a deletion calls
// them, so the container must outlive them.
std::shared_ptr<TrackReleasers> makeTrackReleasers(ProviderContainer& c) {
  return std::make_shared<TrackReleasers>(TrackReleasers{
      .playback =
          [&c](QSet<QString> ids) {
            return c.read(playbackControllerProvider).handleTracksDeleted(std::move(ids));
          },
      .prober = [&c](QSet<QString> ids) { return c.read(durationProberProvider).letGo(std::move(ids)); },
      .lyrics = [&c](QStringList ids) { return c.read(lyricsPurgeProvider).purge(std::move(ids)); },
  });
}

std::shared_ptr<TrackDeletion> makeTrackDeletion(ProviderContainer& c) {
  return std::make_shared<TrackDeletion>(c.read(dialogServiceProvider), c.read(realmProvider),
                                         c.read(storedFileReleaseProvider), c.read(noticeServiceProvider),
                                         c.read(trackReleasersProvider));
}

}  // namespace qlm
