/*
 * Carries out the entries of a track's menu and the commands of a selection by handing each to the
 * service that does the work, read from the container at the moment of use. `run` waits for
 * whatever opens a dialog or deletes, and passes the rest to `runAtOnce`, which is done when it
 * returns. Queueing and marking a favourite end in a notice worded from the outcome.
 */
#include "features/library/track_list/track_actions.h"

#include "core/db/db_error.h"
#include "core/db/track_repository.h"
#include "core/l10n/tr.h"
#include "core/playback/queue_controller.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/track_list/track_deletion.h"
#include "features/library/track_list/track_dialogs.h"
#include "shared/navigation/phone_link_opening.h"
#include "shared/notices/notice_service.h"

namespace qlm {

// The list passes in the two rights that depend on it; the other two are asked of the dialog
// providers, whose default dialogs answer false.
TrackMenuContext TrackActions::menuContextFor(const Track& track, bool hasRemove, bool canDelete) const {
  return {.track = track,
          .hasRemove = hasRemove,
          .canDelete = canDelete,
          .canEdit = c_.read(trackEditDialogProvider).canEdit(),
          .canAddToPlaylist = c_.read(addToPlaylistDialogProvider).canAddToPlaylist()};
}

// (Lists are made before each co_await: GCC 12 cannot keep a braced list alive across one.)
Task<void> TrackActions::run(TrackAction action, Track track) {
  // `track` is taken by value, so it lives in the coroutine's own frame for as long as a dialog
  // stays open.
  if (action == TrackAction::addToPlaylist) {
    TrackList tracks{track};
    co_await addToPlaylist(std::move(tracks));
  } else if (action == TrackAction::edit) {
    co_await c_.read(trackEditDialogProvider).edit(track);
  } else if (action == TrackAction::remove) {
    QStringList ids{track.id};
    co_await confirmAndDelete(std::move(ids));
  } else {
    runAtOnce(action, track);
  }
}

void TrackActions::runAtOnce(TrackAction action, const Track& track) {
  switch (action) {
    case TrackAction::addToQueue:
      queueLast(TrackList{track}, qlm::tr("Track already exists in Queue"));
      break;
    case TrackAction::playNext:
      playNext(track);
      break;
    case TrackAction::favorite:
      toggleFavorite(track);
      break;
    case TrackAction::sendToDevice:
      sendToDevice(TrackList{track});
      break;
    default:
      break;  // removing from a playlist is the list's own action; the others wait above
  }
}

// Only a count of zero shows `noneAddedNotice`. If two of five tracks are added, the notice is
// "Added to queue" and the result is 2.
int TrackActions::queueLast(const TrackList& tracks, const QString& noneAddedNotice) {
  const int added =
      c_.read(queueControllerProvider).addLast(queueItemsOf(tracks, c_.read(trackRepositoryProvider)));
  c_.read(noticeServiceProvider).showNotice(added == 0 ? noneAddedNotice : qlm::tr("Added to queue"));
  return added;
}

void TrackActions::playNext(const Track& track) {
  const bool added =
      c_.read(queueControllerProvider).addNext(queueItemOf(track, c_.read(trackRepositoryProvider)));
  c_.read(noticeServiceProvider)
      .showNotice(added ? qlm::tr("Added to queue") : qlm::tr("Track already exists in Queue"));
}

void TrackActions::toggleFavorite(const Track& track) {
  TrackRepository& tracks = c_.read(trackRepositoryProvider);
  // Read before the toggle, because the notice is worded from the old state: a track that was a
  // favourite is reported as removed.
  const auto now = tracks.byId(track.id);
  if (!now) return;  // deleted while the menu was open
  NoticeService& notices = c_.read(noticeServiceProvider);
  try {
    tracks.toggleFavorite(track.id);
  } catch (const DbError& e) {
    reportFailure(e, lcLibrary, QStringLiteral("mark a favourite"), &notices);
    // Leaves before the notice of success, as the mark was not written.
    return;
  }
  notices.showNotice(now->isFavorite ? qlm::tr("Removed from favorite") : qlm::tr("Added to favorite"));
}

void TrackActions::sendToDevice(const TrackList& tracks) {
  PhoneLinkOpening opening;
  for (const Track& t : tracks) opening.trackIds.append(t.id);
  openPhoneLink(c_, std::move(opening));
}

Task<void> TrackActions::addToPlaylist(TrackList tracks) {
  co_await c_.read(addToPlaylistDialogProvider).addToPlaylist(std::move(tracks));
}

Task<bool> TrackActions::confirmAndDelete(QStringList trackIds) {
  co_return co_await c_.read(trackDeletionProvider).confirmAndDelete(std::move(trackIds));
}

}  // namespace qlm
