#pragma once
// The track picker as other features open it (the playlists' "Add Tracks", the phone screens'
// tracks to send): a sheet of every track of the library that is not missing, searchable, with
// many chosen at once. The window's PlaylistSheetLayer shows it; TrackPickerState holds its rules.

#include <QSet>
#include <QStringList>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

/// Opens the picker with `initiallySelected` chosen; the chosen ids in natural title order, or
/// none when it was closed any other way than by "Done" (or no window can show it). UI thread.
Task<std::optional<QStringList>> showTrackPickerDialog(ProviderContainer& c,
                                                       QSet<QString> initiallySelected = {});

}  // namespace qlm
