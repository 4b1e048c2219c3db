/*
 * Feeds the playlists screen its rows and carries out the user's actions on playlists and
 * favourites. Playlist rows are built ahead by rebuild, from the sorted list, the search text and
 * each playlist's tracks, while the favourites' row is worked out when asked for. Actions that
 * need a dialog run as coroutines through runInBackground; the others write at once through write.
 * None of them edits the rows: these follow from the change signals connected here.
 */
#include "features/playlists/playlists_screen.h"

#include <QJSEngine>

#include "core/db/db_error.h"
#include "core/db/playlist_repository.h"
#include "core/db/track_repository.h"
#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/ui/user_notices.h"
#include "core/utils/display_format.h"
#include "features/playlists/playlist_prompts.h"
#include "features/playlists/playlist_tracks.h"
#include "features/playlists/playlists_list.h"
#include "features/playlists/sheets/track_picker_dialog.h"
#include "shared/navigation/screen_flags.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {

namespace {

QVariantList toVariants(const QStringList& texts) {
  QVariantList list;
  for (const QString& t : texts) list.append(t);
  return list;
}

// The search text is trimmed but the name is not, and a blank search matches every name: " MIX "
// finds "Summer mix".
bool nameMatches(const QString& name, const QString& search) {
  const QString needle = search.trimmed().toLower();
  return needle.isEmpty() || name.toLower().contains(needle);
}

}  // namespace

PlaylistsScreenState::PlaylistsScreenState(ProviderContainer& c) : c_(c) {
  connect(&c_.read(playlistsProvider), &PlaylistsList::changed, this, &PlaylistsScreenState::rebuild);
  // Favourites need no rebuild, since rows_ holds nothing of them; announcing rowsChanged is
  // enough to have their row read again.
  connect(&c_.read(favoriteTracksProvider), &TrackSource::changed, this, &PlaylistsScreenState::rowsChanged);
  connect(&c_.read(favoriteTracksProvider), &TrackSource::tracksUpdated, this,
          &PlaylistsScreenState::rowsChanged);
  // The favourites' row is found by its name in the interface language.
  connect(&L10n::instance(), &L10n::changed, this, &PlaylistsScreenState::rowsChanged);
  rebuild();
}

PlaylistsScreenState* PlaylistsScreenState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, playlistsScreenProvider);
}

StateCellBase* PlaylistsScreenState::segment() const { return &c_.read(playlistSegmentProvider); }
// The same cell is read again in runAddTracks, to tell whether its playlist is still the open one.
StateCellBase* PlaylistsScreenState::openPlaylistId() const { return &c_.read(openPlaylistIdProvider); }
StateCellBase* PlaylistsScreenState::favoritesOpen() const { return &c_.read(favoritesOpenProvider); }
StateCellBase* PlaylistsScreenState::openSmartList() const { return &c_.read(openSmartListProvider); }
LibraryTracks* PlaylistsScreenState::favoriteTracks() const { return &c_.read(favoriteTracksProvider); }

// searchChanged goes out before the rebuild, so a directly connected handler still meets the old
// rows; rowsChanged follows once they fit the new text.
void PlaylistsScreenState::setSearch(const QString& search) {
  if (search == search_) return;
  search_ = search;
  emit searchChanged();
  rebuild();
}

void PlaylistsScreenState::rebuild() {
  PlaylistTracksFamily& family = c_.read(playlistTracksProvider);
  QVariantList rows;
  for (const Playlist& p : c_.read(playlistsProvider).playlists()) {
    // Comes before the tracks are fetched, so a playlist hidden by the search from the start is
    // neither read nor watched until it first matches.
    if (!nameMatches(p.name, search_)) continue;
    const std::shared_ptr<PlaylistTracks> member = family.of(p.id);
    // rebuild runs again after every change, so each id is connected only once. Without the set,
    // every run would add a connection, and one changed playlist would then rebuild the rows many
    // times over. One connection is enough because the family keeps the same object for an id.
    if (!watched_.contains(p.id)) {
      watched_.insert(p.id);
      connect(member.get(), &TrackSource::changed, this, &PlaylistsScreenState::rebuild);
    }
    rows.append(QVariantMap{{"id", p.id},
                            {"name", p.name},
                            {"trackCount", int(member->tracks().size())},
                            {"durationText", formatDurationMs(member->durationMs())},
                            {"artworkIds", toVariants(member->artworkIds())}});
  }
  rows_ = std::move(rows);
  emit rowsChanged();
}

QVariantMap PlaylistsScreenState::favoriteRow() const {
  const TrackList& tracks = c_.read(favoriteTracksProvider).tracks();
  qint64 durationMs = 0;
  QStringList covers;
  // The loop goes on after the third cover because the duration needs every track: five favourites
  // with covers give three covers and the sum of five lengths.
  for (const Track& t : tracks) {
    durationMs += t.durationMs;
    if (!t.artworkId.isEmpty() && covers.size() < 3) covers.append(t.artworkId);
  }
  return {{"trackCount", int(tracks.size())},
          {"durationText", formatDurationMs(durationMs)},
          {"artworkIds", toVariants(covers)}};
}

bool PlaylistsScreenState::favoriteShown() const {
  return !c_.read(favoriteTracksProvider).tracks().isEmpty() && nameMatches(qlm::tr("Favorite"), search_);
}

// Leaves the search out, so a search without hits is not taken for a library that has nothing to
// list.
bool PlaylistsScreenState::anything() const {
  return !c_.read(playlistsProvider).playlists().isEmpty() ||
         !c_.read(favoriteTracksProvider).tracks().isEmpty();
}

// Runs the work before returning, which is why callers may capture their arguments by reference.
// Only DbError is caught and reported; other exceptions pass through.
void PlaylistsScreenState::write(const QString& what, const std::function<void()>& work) {
  try {
    work();
  } catch (const DbError& e) {
    reportFailure(e, lcPlaylists, what, &c_.read(userNoticesProvider));
  }
}

Task<void> PlaylistsScreenState::runCreate() {
  const QString title = qlm::tr("New playlist");
  const QString hint = qlm::tr("Playlist name");
  const std::optional<QString> typed = co_await promptForText(c_, title, hint);
  // A cancelled prompt arrives as no value and ends silently. A refused name has already been
  // explained by a notice, and the prompt is not opened again.
  const std::optional<QString> name = validatePlaylistName(c_, typed);
  if (name) createPlaylistNamed(c_, *name);
}

// The id is taken by value, because the coroutine still needs it after the prompt, when the
// caller's string may be gone.
Task<void> PlaylistsScreenState::runRename(QString playlistId) {
  const std::optional<Playlist> playlist = c_.read(playlistRepositoryProvider).byId(playlistId);
  if (!playlist) co_return;
  const QString title = qlm::tr("Rename playlist");
  const std::optional<QString> typed = co_await promptForText(c_, title, QString(), playlist->name);
  // Passing the id keeps the playlist's own name from counting as taken, so confirming the
  // prefilled text is accepted.
  const std::optional<QString> name = validatePlaylistName(c_, typed, playlistId);
  if (name) c_.read(playlistRepositoryProvider).rename(playlistId, *name);
}

Task<void> PlaylistsScreenState::runDelete(QString playlistId) {
  const QString title = qlm::tr("Delete Playlist");
  const QString label = qlm::tr("Delete");
  const QString message = qlm::tr("This will permanently delete this playlist");
  const bool confirmed = co_await c_.read(dialogServiceProvider).confirm(title, label, message);
  // Any answer but a confirmation leaves the playlist as it was.
  if (confirmed) c_.read(playlistRepositoryProvider).remove(playlistId);
}

Task<void> PlaylistsScreenState::runAddTracks(QString playlistId) {
  const std::optional<QStringList> picked = co_await showTrackPickerDialog(c_);
  // The playlist may have gone, or another opened, while the picker was open.
  if (!picked || c_.read(openPlaylistIdProvider).get() != playlistId) co_return;
  // The open-playlist cell can still hold the id of a deleted playlist, so the repository is asked
  // as well.
  if (!c_.read(playlistRepositoryProvider).byId(playlistId)) co_return;
  const int added = c_.read(playlistRepositoryProvider).addTracks(playlistId, *picked);
  // What was picked but not added counts as already present: 5 picked and 3 added report 2
  // duplicates.
  co_await reportTracksAdded(c_, added, int(picked->size()) - added);
}

// QML calls a plain function that cannot await, so this and the three actions below hand their
// coroutine on, along with the log category, a text naming the operation and the notice service.
void PlaylistsScreenState::createPlaylist() {
  runInBackground(runCreate(), lcPlaylists, QStringLiteral("create a playlist"),
                  &c_.read(userNoticesProvider));
}

void PlaylistsScreenState::renamePlaylist(const QString& playlistId) {
  runInBackground(runRename(playlistId), lcPlaylists, QStringLiteral("rename a playlist"),
                  &c_.read(userNoticesProvider));
}

void PlaylistsScreenState::deletePlaylist(const QString& playlistId) {
  runInBackground(runDelete(playlistId), lcPlaylists, QStringLiteral("delete a playlist"),
                  &c_.read(userNoticesProvider));
}

void PlaylistsScreenState::addTracks(const QString& playlistId) {
  runInBackground(runAddTracks(playlistId), lcPlaylists, QStringLiteral("add tracks to a playlist"),
                  &c_.read(userNoticesProvider));
}

QList<MenuEntry> PlaylistsScreenState::rowMenu() const {
  // The ids stay the same in every language; only the labels are translated.
  return MenuBuilder()
      .item(QStringLiteral("rename"), qlm::tr("Rename"), MenuBuilder::listIcon("edit"))
      .divider()
      .item(QStringLiteral("delete"), qlm::tr("Delete"), MenuBuilder::listIcon("delete-outline"))
      .destructive()
      .entries();
}

// An unknown id, such as that of a playlist just deleted, gives an empty string.
QString PlaylistsScreenState::playlistName(const QString& playlistId) const {
  const Playlist* p = c_.read(playlistsProvider).find(playlistId);
  return p ? p->name : QString();
}

bool PlaylistsScreenState::playlistExists(const QString& playlistId) const {
  return c_.read(playlistsProvider).find(playlistId) != nullptr;
}

PlaylistTracks* PlaylistsScreenState::playlistTracks(const QString& playlistId) const {
  // The raw pointer outlives the temporary shared pointer because the family holds its own.
  // Without the ownership call, the QML engine could take this parentless object for its own and
  // delete it under the family.
  PlaylistTracks* tracks = c_.read(playlistTracksProvider).of(playlistId).get();
  QJSEngine::setObjectOwnership(tracks, QJSEngine::CppOwnership);  // returned to QML, kept by the family
  return tracks;
}

void PlaylistsScreenState::removeFromPlaylist(const QString& playlistId, const QString& trackId) {
  write(QStringLiteral("remove a track from a playlist"),
        [&] { c_.read(playlistRepositoryProvider).removeEntry(playlistId, trackId); });
}

void PlaylistsScreenState::movePlaylistEntry(const QString& playlistId, int from, int to) {
  write(QStringLiteral("reorder a playlist"),
        [&] { c_.read(playlistRepositoryProvider).moveShown(playlistId, from, to); });
}

// Goes to the track repository, since the order of the favourites is not kept as a playlist's
// entries.
void PlaylistsScreenState::moveFavorite(int from, int to) {
  write(QStringLiteral("reorder the favourites"),
        [&] { c_.read(trackRepositoryProvider).moveFavorite(from, to); });
}

}  // namespace qlm
