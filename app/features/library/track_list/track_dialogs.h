#pragma once
// The dialogs that track menus and the selection open in other parts of the library: the
// edit-track dialog and the add-to-playlist dialog, one provider each. Until a dialog is part of
// the program the menus leave its entry out (`canEdit`, `canAddToPlaylist` false); the dialog's
// own feature replaces its provider's value with one that opens it.

#include <QCoro/QCoroTask>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/track_sorting.h"

namespace qlm {

class TrackEditDialog {
 public:
  virtual ~TrackEditDialog() = default;
  virtual bool canEdit() const { return false; }
  /// Opens the edit-track dialog for one track; completes when it closes.
  virtual Task<void> edit(Track track) {
    Q_UNUSED(track);
    co_return;
  }
};

class AddToPlaylistDialog {
 public:
  virtual ~AddToPlaylistDialog() = default;
  virtual bool canAddToPlaylist() const { return false; }
  /// Opens the add-to-playlist dialog for the tracks; completes when it closes.
  virtual Task<void> addToPlaylist(TrackList tracks) {
    Q_UNUSED(tracks);
    co_return;
  }
};

inline const Provider<TrackEditDialog> trackEditDialogProvider{
    "trackEditDialogProvider", [](ProviderContainer&) { return std::make_shared<TrackEditDialog>(); }};

inline const Provider<AddToPlaylistDialog> addToPlaylistDialogProvider{
    "addToPlaylistDialogProvider",
    [](ProviderContainer&) { return std::make_shared<AddToPlaylistDialog>(); }};

}  // namespace qlm
