/*
 * Opens the track picker as an awaitable call. It takes the track list, hands a new
 * TrackPickerState to the window's layer through a signal, waits until that state closes and
 * returns its result. The state lives exactly as long as this coroutine needs it, then is deleted
 * later from the event loop.
 */
#include "features/playlists/sheets/track_picker_dialog.h"

#include <QJSEngine>
#include <QScopeGuard>

#include "core/db/track_repository.h"
#include "core/utils/signal_wait.h"
#include "features/library/library_tracks.h"
#include "features/playlists/sheets/sheet_requests.h"
#include "features/playlists/sheets/track_picker_state.h"

namespace qlm {

Task<std::optional<QStringList>> showTrackPickerDialog(ProviderContainer& c,
                                                       QSet<QString> initiallySelected) {
  PlaylistSheetRequests& requests = c.read(playlistSheetRequestsProvider);
  if (!requests.hasHost()) co_return std::nullopt;
  LibraryTracks& library = c.read(allTracksProvider);
  // The library's list is in memory once loaded; until then the database gives it.
  const TrackList tracks =
      library.loading() ? c.read(trackRepositoryProvider).all()->toList() : library.tracks();
  auto* state = new TrackPickerState(tracks, std::move(initiallySelected));
  const auto release = qScopeGuard([state] { state->deleteLater(); });
  QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
  emit requests.trackPickerRequested(state);
  // Waits only if the state is still open, since a close during the emit above would leave no
  // further signal to wait for.
  if (!state->isClosed()) co_await nextEmission(state, &TrackPickerState::closed);
  co_return state->result();
}

}  // namespace qlm
