#pragma once
// What a track's menus offer: the right-click menu at the pointer and the cards behind the row's
// "More" button list the same actions, with the same labels and icons. Entries are plain maps as
// the kit's QlmMenu reads them ({value, label, icon, destructive}); the value is the action's
// number. "Edit" and "Add to Playlist" are offered once their dialogs are connected
// (TrackEditDialog, AddToPlaylistDialog).

#include <QList>
#include <QVariantList>

#include "core/db/track.h"
#include "features/library/track_list/track_menu_cards.h"
#include "shared/widgets/menu_entry.h"

namespace qlm {

enum class TrackAction {
  addToPlaylist,
  addToQueue,
  playNext,
  favorite,
  edit,
  sendToDevice,
  removeFromPlaylist,
  remove
};

/// The facts of one row that decide its menu.
struct TrackMenuContext {
  Track track;
  bool hasRemove = false;  // the list removes tracks from itself (a playlist)
  bool canDelete = false;
  bool canEdit = false;           // the edit dialog is connected
  bool canAddToPlaylist = false;  // the add-to-playlist dialog is connected
};

/// The two quick actions of the cards: add to playlist (when connected) and add to queue.
QList<TrackAction> quickActionsOf(const TrackMenuContext& context);
/// Play next, favourite, then edit and send to another device unless the file is missing.
QList<TrackAction> actionsOf(const TrackMenuContext& context);
/// Remove from playlist when the list has it, then delete when the list allows it.
QList<TrackAction> destructiveActionsOf(const TrackMenuContext& context);

/// The translated label; the favourite's follows the track's state.
QString trackActionLabel(TrackAction action, const Track& track);
QString trackActionIcon(TrackAction action, const Track& track);

/// The right-click menu: the quick actions, a divider, the actions and, when there are any, a
/// divider and the destructive ones.
QList<MenuEntry> trackContextMenu(const TrackMenuContext& context);
/// The cards of the "More" popover.
TrackMenuCards trackMenuCards(const TrackMenuContext& context);

}  // namespace qlm
