/*
 * Maps each section to its sidebar label and entry; the English label doubles as the key that
 * appSectionLabel translates.
 */
#include "shared/navigation/app_section.h"

#include "core/l10n/tr.h"

namespace qlm {

QString appSectionEnglishLabel(AppSection section) {
  // Without a default case, compilers can warn when a new section has no label.
  switch (section) {
    case AppSection::tracks:
      return QLM_TR_NOOP("Tracks");
    case AppSection::playlists:
      return QLM_TR_NOOP("Playlist");
    case AppSection::albums:
      return QLM_TR_NOOP("Album");
    case AppSection::artists:
      return QLM_TR_NOOP("Artist");
    case AppSection::genres:
      return QLM_TR_NOOP("Genre");
    case AppSection::importSrc:
      return QLM_TR_NOOP("Import");
    case AppSection::settings:
      return QLM_TR_NOOP("Settings");
  }
  return {};
}

QString appSectionLabel(AppSection section) { return qlm::tr(appSectionEnglishLabel(section)); }

AppSection appSectionTab(AppSection section) {
  switch (section) {
    case AppSection::artists:
    case AppSection::genres:
      return AppSection::albums;
    // Any other section, including one added later, is its own entry.
    default:
      return section;
  }
}

}  // namespace qlm
