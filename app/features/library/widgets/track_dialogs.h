#pragma once
// The dialogs that track menus and the selection open in other parts of the library: the
// edit-track dialog and the add-to-playlist dialog. Until those dialogs are part of the program
// the menus leave their entries out (`canEdit`, `canAddToPlaylist` false); each dialog replaces
// this provider's value with one that opens it.

#include <QCoro/QCoroTask>

#include "core/di/provider.h"
#include "features/library/track_sorting.h"
#include "core/utils/task.h"

namespace qlm {

class TrackDialogs {
 public:
  virtual ~TrackDialogs() = default;
  virtual bool canEdit() const { return false; }
  /// Opens the edit-track dialog for one track; completes when it closes.
  virtual Task<void> edit(Track track) {
    Q_UNUSED(track);
    co_return;
  }
  virtual bool canAddToPlaylist() const { return false; }
  /// Opens the add-to-playlist dialog for the tracks; completes when it closes.
  virtual Task<void> addToPlaylist(TrackList tracks) {
    Q_UNUSED(tracks);
    co_return;
  }
};

inline const Provider<TrackDialogs> trackDialogsProvider{
    "trackDialogsProvider", [](ProviderContainer&) { return std::make_shared<TrackDialogs>(); }};

}  // namespace qlm
