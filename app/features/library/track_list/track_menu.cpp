/*
 * Turns the facts of one row into the entries of its menus. Three functions pick the actions, in
 * display order, from the context's flags and the track; the label and icon functions then dress
 * each action by the track's state. Both menu forms go through these functions and differ only in
 * layout: one flat list with dividers, or three separate lists. Nothing is kept between calls, so
 * a menu shows the row as it was when its context was filled.
 */
#include "features/library/track_list/track_menu.h"

#include "core/l10n/tr.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {

namespace {

// The cards' entries, read by TrackMenuPopover.
QList<MenuEntry> entriesOf(const QList<TrackAction>& actions, const Track& track, bool destructive) {
  QList<MenuEntry> entries;
  for (TrackAction a : actions)
    entries.append(MenuEntry{.value = static_cast<int>(a),
                             .label = trackActionLabel(a, track),
                             .icon = trackActionIcon(a, track),
                             .destructive = destructive});
  return entries;
}

// Gives a builder the same facts that entriesOf puts into a list, so that the caller can place
// dividers between the groups.
void addEntries(MenuBuilder& menu, const QList<TrackAction>& actions, const Track& track, bool destructive) {
  for (TrackAction a : actions)
    menu.item(static_cast<int>(a), trackActionLabel(a, track), trackActionIcon(a, track))
        .destructive(destructive);
}

}  // namespace

// Queueing needs no flag, so the result is never empty and trackContextMenu can put its first
// divider without a check.
QList<TrackAction> quickActionsOf(const TrackMenuContext& context) {
  QList<TrackAction> quick;
  if (context.canAddToPlaylist) quick.append(TrackAction::addToPlaylist);
  quick.append(TrackAction::addToQueue);
  return quick;
}

QList<TrackAction> actionsOf(const TrackMenuContext& context) {
  QList<TrackAction> actions{TrackAction::playNext, TrackAction::favorite};
  // A missing track keeps play next and favorite only; canEdit has no effect on it.
  if (!context.track.isMissing) {
    if (context.canEdit) actions.append(TrackAction::edit);
    actions.append(TrackAction::sendToDevice);
  }
  return actions;
}

QList<TrackAction> destructiveActionsOf(const TrackMenuContext& context) {
  QList<TrackAction> actions;
  // The two flags are independent: with both set, removal from the playlist stands before delete;
  // with neither, the list is empty and trackContextMenu leaves the group out.
  if (context.hasRemove) actions.append(TrackAction::removeFromPlaylist);
  if (context.canDelete) actions.append(TrackAction::remove);
  return actions;
}

QString trackActionLabel(TrackAction action, const Track& track) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when an action is added. A number outside the enum gets an empty label.
  switch (action) {
    case TrackAction::addToPlaylist:
      return qlm::tr("Add to Playlist");
    case TrackAction::addToQueue:
      return qlm::tr("Add to Queue");
    case TrackAction::playNext:
      return qlm::tr("Play next");
    case TrackAction::favorite:
      return track.isFavorite ? qlm::tr("Remove from favorite") : qlm::tr("Add to favorite");
    case TrackAction::edit:
      return qlm::tr("Edit");
    case TrackAction::sendToDevice:
      return qlm::tr("Send to another device");
    case TrackAction::removeFromPlaylist:
      return qlm::tr("Remove from playlist");
    case TrackAction::remove:
      return qlm::tr("Delete");
  }
  return {};
}

QString trackActionIcon(TrackAction action, const Track& track) {
  const char* name = "";
  switch (action) {
    case TrackAction::addToPlaylist:
      name = "playlist-add";
      break;
    case TrackAction::addToQueue:
      name = "playlist-play";
      break;
    case TrackAction::playNext:
      name = "queue-play-next";
      break;
    case TrackAction::favorite:
      // The icon shows the present state while the label names what a click will do: a favorite
      // track has the full heart beside "Remove from favorite".
      name = track.isFavorite ? "heart" : "heart-outline";
      break;
    case TrackAction::edit:
      name = "edit";
      break;
    case TrackAction::sendToDevice:
      name = "send-to-phone";
      break;
    case TrackAction::removeFromPlaylist:
      name = "playlist-remove";
      break;
    case TrackAction::remove:
      name = "delete-outline";
      break;
  }
  // The edit action, for example, gives "assets/icons/lists/edit.svg".
  return QStringLiteral("assets/icons/lists/%1.svg").arg(QLatin1String(name));
}

QList<MenuEntry> trackContextMenu(const TrackMenuContext& context) {
  MenuBuilder menu;
  addEntries(menu, quickActionsOf(context), context.track, false);
  menu.divider();
  addEntries(menu, actionsOf(context), context.track, false);
  const QList<TrackAction> destructive = destructiveActionsOf(context);
  // The divider is added only when entries follow it, so the menu never ends in one.
  if (!destructive.isEmpty()) {
    menu.divider();
    addEntries(menu, destructive, context.track, true);
  }
  return menu.entries();
}

TrackMenuCards trackMenuCards(const TrackMenuContext& context) {
  return TrackMenuCards{.title = context.track.title,
                        .artist = context.track.artist,
                        .artworkId = context.track.artworkId,
                        .quick = entriesOf(quickActionsOf(context), context.track, false),
                        .actions = entriesOf(actionsOf(context), context.track, false),
                        .destructive = entriesOf(destructiveActionsOf(context), context.track, true)};
}

}  // namespace qlm
