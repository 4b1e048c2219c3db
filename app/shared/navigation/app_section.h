#pragma once
// The main window's sections and the sidebar entry each one belongs to.

#include <QString>

namespace qlm {

enum class AppSection { tracks, playlists, albums, artists, genres, importSrc, settings };

/// The English sidebar label ("Playlist", "Album") and its translation.
QString appSectionEnglishLabel(AppSection section);
QString appSectionLabel(AppSection section);
/// The sidebar entry of a section: albums, artists and genres share the albums entry.
AppSection appSectionTab(AppSection section);

}  // namespace qlm
