#pragma once
// The steps that the playlists screen and the add-to-playlist sheet share: asking for a name,
// checking it, creating the playlist, and telling how a batch of tracks went into a playlist. UI thread only;
// notices and dialogs go through the container's userNoticesProvider and dialogServiceProvider.

#include <QString>
#include <optional>

#include "core/db/playlist.h"
#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

/// The name to store for `input` (a prompt's answer; none when it was cancelled), or none after
/// telling the user why not: the trimmed text must not be empty nor, ignoring case and outer
/// blanks, the name of another playlist than `renamedId` (the one being renamed; none when
/// creating). A cancelled prompt is refused silently.
std::optional<QString> validatePlaylistName(ProviderContainer& c, const std::optional<QString>& input,
                                            const std::optional<QString>& renamedId = std::nullopt);

/// Creates the playlist `name` (checked by validatePlaylistName) and reports the usage event
/// "playlist_created".
Playlist createPlaylistNamed(ProviderContainer& c, const QString& name);

/// Asks for one line of text; the answer as typed, or none when cancelled.
Task<std::optional<QString>> promptForText(ProviderContainer& c, QString title, QString hint = {},
                                           QString initial = {});

/// Reports picked tracks put into a playlist: a dialog when some were there already, else a
/// notice ("Track Added", "%@ Tracks Added"). Completes when the dialog is closed.
Task<void> reportTracksAdded(ProviderContainer& c, int added, int duplicates);

}  // namespace qlm
