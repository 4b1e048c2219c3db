/*
 * Maps each section to its English label and to the tab it belongs under; both are stateless
 * lookups.
 */
#include "features/library/app_section.h"

namespace qlm {

QString appSectionEnglishLabel(AppSection section) {
  switch (section) {
    case AppSection::tracks: return QStringLiteral("Tracks");
    case AppSection::playlists: return QStringLiteral("Playlist");
    case AppSection::albums: return QStringLiteral("Album");
    case AppSection::artists: return QStringLiteral("Artist");
    case AppSection::genres: return QStringLiteral("Genre");
    case AppSection::importSrc: return QStringLiteral("Import");
    case AppSection::settings: return QStringLiteral("Settings");
  }
  // Reached when no case matches, for instance a stray int cast to the enum: the label is then a
  // null string.
  return {};
}

// Artists and genres share the albums tab; every other section is its own tab.
AppSection appSectionTab(AppSection section) {
  switch (section) {
    case AppSection::artists:
    case AppSection::genres: return AppSection::albums;
    default: return section;
  }
}

}  // namespace qlm
