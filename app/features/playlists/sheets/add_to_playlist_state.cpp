/*
 * Holds the state behind a sheet that adds a fixed set of tracks to a playlist, and the coroutine
 * that opens it. The constructor and each change of the playlists, their tracks or the search lead
 * to rebuild(), which remakes the rows from scratch. A chosen row goes through addTo() and a new
 * playlist through runNewPlaylist(); both end in addToNow(), which writes, shows the notice and
 * closes. The closed signal then resumes showAddToPlaylistDialog(), which releases the state.
 */
#include "features/playlists/sheets/add_to_playlist_state.h"

#include <QJSEngine>
#include <QScopeGuard>

#include "core/db/db_error.h"
#include "core/db/playlist_repository.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"
#include "core/utils/guarded.h"
#include "core/utils/signal_wait.h"
#include "features/library/track_list/track_dialogs.h"
#include "features/playlists/playlist_prompts.h"
#include "features/playlists/playlist_tracks.h"
#include "features/playlists/playlists_list.h"
#include "features/playlists/sheets/sheet_requests.h"

namespace qlm {

namespace {

// The search capsule shows once the playlists no longer fit without it.
constexpr int kPlaylistsWithoutSearch = 8;

QVariantList toVariants(const QStringList& texts) {
  QVariantList list;
  for (const QString& t : texts) list.append(t);
  return list;
}

}  // namespace

// Zero added means every id was a duplicate, so the text depends only on whether one or several
// were offered. With 5 offered and 3 added, skipped is 2 and both numbers are shown; with 5 of 5,
// only the plain success text is.
AddedNotice addedNotice(int added, int total) {
  if (added <= 0)
    return {total == 1 ? qlm::tr("Track Already Exists") : qlm::tr("Duplicate Track(s)"),
            QStringLiteral("close")};
  const int skipped = total - added;
  if (skipped > 0)
    return {qlm::tr("%@ Track(s) Added\n%@ Track(s) already exists.",
                    QVariantList{QVariant(added), QVariant(skipped)}),
            QStringLiteral("check")};
  return {added == 1 ? qlm::tr("Track Added") : qlm::tr("%@ Tracks Added", QVariantList{QVariant(added)}),
          QStringLiteral("check")};
}

AddToPlaylistState::AddToPlaylistState(ProviderContainer& c, TrackList tracks, QObject* parent)
    : QObject(parent), c_(c), tracks_(std::move(tracks)) {
  connect(&c_.read(playlistsProvider), &PlaylistsList::changed, this, &AddToPlaylistState::rebuild);
  rebuild();
}

QVariantMap AddToPlaylistState::songs() const {
  if (tracks_.size() == 1) {
    const Track& t = tracks_.first();
    return {{"title", t.title}, {"artist", t.artist}, {"artworkId", t.artworkId}};
  }
  // The tile shows the last three tracks, the last one first; the line names the first three.
  QStringList covers;
  // Counting down with a limit of three gives E, D, C for tracks A to E, while the titles below
  // give A, B, C. Shorter lists simply yield fewer of each.
  for (qsizetype i = tracks_.size() - 1; i >= 0 && covers.size() < 3; --i)
    covers.append(tracks_[i].artworkId);
  QStringList titles;
  for (qsizetype i = 0; i < tracks_.size() && i < 3; ++i) titles.append(tracks_[i].title);
  return {{"title", qlm::tr("%@ Tracks", QVariantList{QVariant(int(tracks_.size()))})},
          {"detail", titles.join(L10n::instance().listSeparator())},
          {"artworkIds", toVariants(covers)}};
}

void AddToPlaylistState::setSearch(const QString& search) {
  if (search == search_) return;
  search_ = search;
  emit searchChanged();
  rebuild();
}

// Counts all playlists, not the filtered rows, so typing cannot hide the field: it appears from
// the ninth playlist on. A search that is not blank keeps it visible even if the count drops, so
// the text can still be cleared.
bool AddToPlaylistState::searchShown() const {
  return c_.read(playlistsProvider).playlists().size() > kPlaylistsWithoutSearch ||
         !search_.trimmed().isEmpty();
}

// Runs on every change signal, so it must stay repeatable: it builds a fresh list and swaps it in
// before rowsChanged. A blank search gives an empty needle, which lets every playlist through.
void AddToPlaylistState::rebuild() {
  const QString needle = search_.trimmed().toLower();
  PlaylistTracksFamily& family = c_.read(playlistTracksProvider);
  QVariantList rows;
  for (const Playlist& p : c_.read(playlistsProvider).playlists()) {
    if (!needle.isEmpty() && !p.name.toLower().contains(needle)) continue;
    const std::shared_ptr<PlaylistTracks> member = family.of(p.id);
    // Each playlist id is connected once. Without this check every rebuild would add another
    // connection, and one change would then trigger more and more rebuilds.
    if (!watched_.contains(p.id)) {
      watched_.insert(p.id);
      connect(member.get(), &TrackSource::changed, this, &AddToPlaylistState::rebuild);
    }
    QSet<QString> inPlaylist;
    for (const Track& t : member->tracks()) inPlaylist.insert(t.id);
    int alreadyIn = 0;
    for (const Track& t : tracks_) alreadyIn += inPlaylist.contains(t.id) ? 1 : 0;
    // The emptiness check matters because with no tracks 0 == 0 would mark every playlist as
    // already holding them all.
    const bool allIn = !tracks_.isEmpty() && alreadyIn == tracks_.size();
    QString subtitle = qlm::tr("%@ Tracks", QVariantList{QVariant(int(member->tracks().size()))});
    // The duplicate count is added only for a partial overlap: with 2 of 5 tracks present it says
    // 2, with none or all 5 the subtitle is just the playlist's size.
    if (alreadyIn > 0 && !allIn)
      subtitle += QStringLiteral(" · ") + qlm::tr("%@ Duplicate Track(s)", QVariantList{QVariant(alreadyIn)});
    rows.append(QVariantMap{{"id", p.id},
                            {"name", p.name},
                            {"subtitle", subtitle},
                            {"allIn", allIn},
                            {"artworkIds", toVariants(member->artworkIds())}});
  }
  rows_ = std::move(rows);
  emit rowsChanged();
}

// Lets a DbError from the repository pass to the caller, in which case neither the notice nor the
// close happens. When all tracks were duplicates the sheet stays open, so another playlist can be
// picked.
bool AddToPlaylistState::addToNow(const QString& playlistId) {
  QStringList ids;
  for (const Track& t : tracks_) ids.append(t.id);
  const int added = c_.read(playlistRepositoryProvider).addTracks(playlistId, ids);
  const AddedNotice notice = addedNotice(added, int(ids.size()));
  c_.read(userNoticesProvider).showNotice(notice.text, notice.icon);
  if (added > 0) close();
  return added > 0;
}

void AddToPlaylistState::addTo(const QString& playlistId) {
  try {
    addToNow(playlistId);
  } catch (const DbError& e) {
    reportFailure(e, lcPlaylists, QStringLiteral("add tracks to a playlist"), &c_.read(userNoticesProvider));
  }
}

// The sheet can close while the name prompt is open, so closed_ is checked after the await and
// before anything is created. A name that fails validation also ends the flow without a write.
// Errors are not caught here; they leave through the task that newPlaylist() hands to
// runInBackground().
Task<void> AddToPlaylistState::runNewPlaylist() {
  const QString title = qlm::tr("New playlist");
  const QString hint = qlm::tr("Playlist name");
  const std::optional<QString> typed = co_await guarded(this, promptForText(c_, title, hint));
  if (closed_) co_return;
  const std::optional<QString> name = validatePlaylistName(c_, typed);
  if (!name) co_return;
  const Playlist created = createPlaylistNamed(c_, *name);
  addToNow(created.id);
}

void AddToPlaylistState::newPlaylist() {
  runInBackground(runNewPlaylist(), lcPlaylists, QStringLiteral("add tracks to a new playlist"),
                  &c_.read(userNoticesProvider));
}

void AddToPlaylistState::close() {
  if (closed_) return;
  // Set before the signal, so a listener that calls close() again in response returns at once and
  // closed is emitted only once.
  closed_ = true;
  emit closed();
}

Task<void> showAddToPlaylistDialog(ProviderContainer& c, TrackList tracks) {
  PlaylistSheetRequests& requests = c.read(playlistSheetRequestsProvider);
  if (!requests.hasHost()) co_return;
  auto* state = new AddToPlaylistState(c, std::move(tracks));
  // deleteLater: the sheet may still read the state while it fades out.
  const auto release = qScopeGuard([state] { state->deleteLater(); });
  // The state has no parent, so its ownership is fixed to C++ to keep the QML engine's garbage
  // collector from deleting it; the scope guard above is what releases it.
  QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
  emit requests.addToPlaylistRequested(state);
  // A listener may close the state while the request signal is still being delivered. Its closed
  // signal would then be over already, and waiting for it would never finish.
  if (!state->isClosed()) co_await nextEmission(state, &AddToPlaylistState::closed);
}

namespace {

class SheetAddToPlaylistDialog : public AddToPlaylistDialog {
 public:
  explicit SheetAddToPlaylistDialog(ProviderContainer& c) : c_(c) {}
  bool canAddToPlaylist() const override { return true; }
  Task<void> addToPlaylist(TrackList tracks) override {
    return showAddToPlaylistDialog(c_, std::move(tracks));
  }

 private:
  ProviderContainer& c_;
};

}  // namespace

// After this, readers of addToPlaylistDialogProvider get the sheet-backed dialog, which reports
// that adding is possible.
void connectAddToPlaylist(ProviderContainer& c) {
  c.override<AddToPlaylistDialog>(addToPlaylistDialogProvider, std::make_shared<SheetAddToPlaylistDialog>(c));
}

}  // namespace qlm
