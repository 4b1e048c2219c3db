#pragma once
// What the actions of a track's menu and of a selection do: queue the tracks, play one next,
// mark a favourite, open the edit and add-to-playlist dialogs, offer the tracks to the phone, and
// delete them. Removing from a playlist belongs to the list that offers it and is not run here.
//
// One object of the provider container; UI thread only. Tasks never throw: failures become
// notices or log lines.

#include <QCoro/QCoroTask>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/track_list/track_menu.h"
#include "features/library/track_sorting.h"

namespace qlm {

class TrackActions {
 public:
  explicit TrackActions(ProviderContainer& c) : c_(c) {}

  /// The facts of a row's menu for a track of a list with these rights.
  TrackMenuContext menuContextFor(const Track& track, bool hasRemove, bool canDelete) const;

  /// Runs one action of a track's menu; removeFromPlaylist does nothing here.
  Task<void> run(TrackAction action, Track track);

  /// Appends the tracks not queued yet; the notice says which. Returns how many were added.
  int queueLast(const TrackList& tracks, const QString& noneAddedNotice);
  /// Offers the tracks to the phone: opens the phone-link screen with their ids.
  void sendToDevice(const TrackList& tracks);
  /// Opens the add-to-playlist dialog for the tracks (nothing when it is not connected).
  Task<void> addToPlaylist(TrackList tracks);
  /// Asks and deletes; true when the tracks were deleted.
  Task<bool> confirmAndDelete(QStringList trackIds);

 private:
  void runAtOnce(TrackAction action, const Track& track);
  void playNext(const Track& track);
  void toggleFavorite(const Track& track);

  ProviderContainer& c_;
};

inline const Provider<TrackActions> trackActionsProvider{
    "trackActionsProvider", [](ProviderContainer& c) { return std::make_shared<TrackActions>(c); }};

}  // namespace qlm
