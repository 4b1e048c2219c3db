#pragma once
// Deleting tracks, as every list of the library does it (`confirmAndDeleteTracks`): the user
// confirms, the tracks leave the database (with their playlist entries, written on a worker so a
// large deletion never holds the window), playback, the duration
// prober and the lyrics let go of them, then the song and artwork files that no track uses any
// more are deleted (StoredFileRelease). The files are listed for deletion before the database
// write, so nothing is ever imported again by mistake; the notice counts the tracks that were
// really removed.
//
// One long-lived object of the provider container, so a deletion finishes even when the list that
// started it goes away during the dialog. UI thread only. The task never throws: a failed database
// write becomes a notice and the result false; a failure of the releasers is logged and the
// deletion goes on.

#include <QCoro/QCoroTask>
#include <QSet>
#include <QStringList>
#include <functional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class DialogService;
class LibraryDatabase;
class NoticeService;
class StoredFileRelease;

/// Who must let go of deleted tracks before their files go, in this order.
struct TrackReleasers {
  /// The play queue drops them; a current item among them is replaced or stopped.
  std::function<Task<void>(QSet<QString>)> playback;
  /// The duration prober forgets them and closes a file it holds open.
  std::function<Task<void>(QSet<QString>)> prober;
  /// Their lyrics records are deleted.
  std::function<Task<void>(QStringList)> lyrics;
};

/// The releasers of the running program: the playback controller, the duration prober and the
/// lyrics purge. Tests give stand-ins.
std::shared_ptr<TrackReleasers> makeTrackReleasers(ProviderContainer& c);
inline const Provider<TrackReleasers> trackReleasersProvider{"trackReleasersProvider", makeTrackReleasers};

class TrackDeletion {
 public:
  TrackDeletion(DialogService& dialogs, LibraryDatabase& db, StoredFileRelease& files, NoticeService& notices,
                TrackReleasers releasers);

  /// Asks "Are you sure?" and deletes the tracks on confirmation. True when they were deleted;
  /// false for an empty list, a declined question or a failed write.
  Task<bool> confirmAndDelete(QStringList trackIds);

 private:
  Task<bool> deleteConfirmed(QStringList trackIds);
  template <class Ids>
  static Task<void> release(const char* who, const std::function<Task<void>(Ids)>& releaser, Ids ids);

  DialogService& dialogs_;
  LibraryDatabase& db_;
  StoredFileRelease& files_;
  NoticeService& notices_;
  TrackReleasers releasers_;
};

std::shared_ptr<TrackDeletion> makeTrackDeletion(ProviderContainer& c);
inline const Provider<TrackDeletion> trackDeletionProvider{"trackDeletionProvider", makeTrackDeletion};

}  // namespace qlm
