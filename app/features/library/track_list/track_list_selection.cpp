/*
 * Keeps the ids of the picked tracks of one list model and runs the bulk actions on them. Picks
 * change through setPicked or are cleared by setActive; both tell the model, whose rows read the
 * picks back through the test installed here. An id stays picked when its track leaves the list,
 * so the count and the actions go through the model's sorted list each time and take the picks
 * still in it. Sending to a device leaves selection mode on, while adding to a playlist and
 * queueing end it.
 */
#include "features/library/track_list/track_list_selection.h"

#include <QTimer>

#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/track_list/track_actions.h"
#include "features/library/track_list/track_dialogs.h"
#include "features/library/track_list/track_list_model.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {

TrackListSelection::TrackListSelection(TrackListModel& model, QObject* parent)
    : QObject(parent), model_(model) {
  model_.setPickTest([this](const QString& id) { return active_ && picked_.contains(id); });
  for (auto signal : {&TrackListModel::rowsInserted, &TrackListModel::rowsRemoved})
    connect(&model_, signal, this, &TrackListSelection::noteListChanged);
  connect(&model_, &TrackListModel::modelReset, this, &TrackListSelection::noteListChanged);
  connect(&L10n::instance(), &L10n::changed, this, &TrackListSelection::removeLabelChanged);
}

// The model must still exist here, so its owner has to declare it before the selection. The pick
// test captures this and is taken out first; the timer holds its own copy of the cell because it
// fires when this object is gone.
TrackListSelection::~TrackListSelection() {
  model_.setPickTest({});
  // A page that goes away in selection mode gives the mini player back, after its own teardown.
  if (active_ && selectionMode_) QTimer::singleShot(0, [cell = selectionMode_] { cell->set(false); });
}

void TrackListSelection::attach(ProviderContainer& c) {
  c_ = &c;
  selectionMode_ = c.shared(selectionModeProvider);
}

void TrackListSelection::setRights(bool hasRemove, bool canDelete) {
  if (hasRemove == hasRemove_ && canDelete == canDelete_) return;
  hasRemove_ = hasRemove;
  canDelete_ = canDelete;
  emit rightsChanged();
  emit removeLabelChanged();
}

void TrackListSelection::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  // Cleared on entering as well as on leaving, and before the rows are told, since the view then
  // asks the pick test again.
  picked_.clear();
  model_.notifyPicked();
  emit activeChanged();
  emit changed();
  if (selectionMode_) selectionMode_->set(active);
}

// Of three picks, one whose track has left the list is not counted, giving 2. Picks hidden by a
// query do count.
int TrackListSelection::chosenCount() const {
  if (picked_.isEmpty()) return 0;
  int count = 0;
  for (int i = 0; i < model_.orderedSize(); ++i) count += picked_.contains(model_.orderedAt(i).id) ? 1 : 0;
  return count;
}

TrackList TrackListSelection::chosen() const {
  TrackList tracks;
  if (picked_.isEmpty()) return tracks;
  for (int i = 0; i < model_.orderedSize(); ++i) {
    if (picked_.contains(model_.orderedAt(i).id)) tracks.append(model_.orderedAt(i));
  }
  return tracks;
}

// Only the shown rows matter: with 10 picks and 3 rows left by a query, all 3 among them, this is
// true. No rows at all gives false.
bool TrackListSelection::allShownSelected() const {
  const int rows = model_.rowCount();
  if (rows == 0 || picked_.size() < rows) return false;
  for (int row = 0; row < rows; ++row) {
    if (!picked_.contains(model_.trackAtRow(row).id)) return false;
  }
  return true;
}

QString TrackListSelection::removeLabel() const {
  return hasRemove_ ? qlm::tr("Remove from playlist") : qlm::tr("Delete");
}

bool TrackListSelection::canAddToPlaylist() const {
  return c_ && c_->read(addToPlaylistDialogProvider).canAddToPlaylist();
}

void TrackListSelection::toggle(int row) {
  if (!active_ || row < 0 || row >= model_.rowCount()) return;
  const QString id = model_.trackAtRow(row).id;
  setPicked({id}, !picked_.contains(id));
}

void TrackListSelection::toggleAllShown() {
  if (!active_) return;
  // One unpicked row is enough to pick them all; only when all are picked are they unpicked. Picks
  // hidden by a query stay as they are.
  const bool pick = !allShownSelected();
  QStringList shown;
  shown.reserve(model_.rowCount());
  for (int row = 0; row < model_.rowCount(); ++row) shown.append(model_.trackAtRow(row).id);
  setPicked(shown, pick);
}

void TrackListSelection::setPicked(const QStringList& ids, bool picked) {
  for (const QString& id : ids) {
    if (picked) {
      picked_.insert(id);
    } else {
      picked_.remove(id);
    }
  }
  // One id refreshes that track's rows; several, or none, pass an empty id, which refreshes every
  // row.
  model_.notifyPicked(ids.size() == 1 ? ids.first() : QString());
  emit changed();
}

// The picks are left alone, but the count and the chosen tracks may differ now.
void TrackListSelection::noteListChanged() {
  if (active_) emit changed();
}

// Each value used here has its branch in choose(), so the two must be changed together.
QList<MenuEntry> TrackListSelection::menuEntries() const {
  if (chosenCount() == 0) return {};
  MenuBuilder menu;
  if (canAddToPlaylist())
    menu.item(QStringLiteral("playlist"), qlm::tr("Add to Playlist"), MenuBuilder::listIcon("playlist-add"));
  menu.item(QStringLiteral("queue"), qlm::tr("Add to Queue"), MenuBuilder::listIcon("playlist-play"));
  menu.item(QStringLiteral("send"), qlm::tr("Send to another device"),
            MenuBuilder::listIcon("send-to-phone"));
  if (removable())
    menu.divider()
        .item(QStringLiteral("remove"), removeLabel(), MenuBuilder::listIcon("delete-outline"))
        .destructive();
  return menu.entries();
}

void TrackListSelection::choose(const QVariant& value) {
  const QString chosen = value.toString();
  if (chosen == QLatin1String("playlist"))
    addToPlaylist();
  else if (chosen == QLatin1String("queue"))
    queue();
  else if (chosen == QLatin1String("send"))
    share();
  else if (chosen == QLatin1String("remove"))
    remove();
}

void TrackListSelection::addToPlaylist() {
  TrackList tracks = chosen();
  if (tracks.isEmpty() || !c_) return;
  runInBackground(addChosenToPlaylist(std::move(tracks)), lcLibrary, QStringLiteral("library work"));
}

// The tracks are fixed when the action starts, so list changes during the dialog do not alter
// them.
Task<> TrackListSelection::addChosenToPlaylist(TrackList chosen) {
  co_await guarded(this, c_->read(trackActionsProvider).addToPlaylist(std::move(chosen)));
  setActive(false);  // whatever the dialog did
}

void TrackListSelection::queue() {
  const TrackList tracks = chosen();
  if (tracks.isEmpty() || !c_) return;
  c_->read(trackActionsProvider).queueLast(tracks, qlm::tr("Already in queue"));
  setActive(false);
}

void TrackListSelection::share() {
  const TrackList tracks = chosen();
  if (tracks.isEmpty() || !c_) return;
  c_->read(trackActionsProvider).sendToDevice(tracks);  // the selection stays
}

void TrackListSelection::remove() {
  const TrackList tracks = chosen();
  if (tracks.isEmpty() || !c_ || !removable()) return;
  // Removing from the playlist wins over deleting when both rights are set, as in removeLabel().
  if (hasRemove_) {
    // The loop runs over a copy, so a receiver may change the model's list meanwhile.
    for (const Track& t : tracks) emit removeRequested(t.id);
    setActive(false);
    return;
  }
  QStringList ids;
  for (const Track& t : tracks) ids.append(t.id);
  runInBackground(deleteChosen(std::move(ids)), lcLibrary, QStringLiteral("library work"));
}

Task<> TrackListSelection::deleteChosen(QStringList ids) {
  const bool deleted =
      co_await guarded(this, c_->read(trackActionsProvider).confirmAndDelete(std::move(ids)));
  if (deleted) setActive(false);  // declined: the mode and the picks stay
}

}  // namespace qlm
