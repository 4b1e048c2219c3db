/*
 * Switches the main window to a section by writing the shared navigation cells, clearing whatever
 * was open over the old one.
 */
#include "shared/navigation/open_tab.h"

#include "shared/navigation/screen_flags.h"

namespace qlm {

void openTab(ProviderContainer& c, AppSection section) {
  // Albums stands for the whole grouped entry here, so it may turn into artists or genres.
  if (section == AppSection::albums) section = c.read(albumSegmentProvider).get();
  c.read(selectedSectionProvider).set(section);
  c.read(openPlaylistIdProvider).set(std::nullopt);
  c.read(openGroupProvider).set(std::nullopt);
  c.read(openSmartListProvider).set(std::nullopt);
  for (const auto* flag :
       {&favoritesOpenProvider, &phoneShareOpenProvider, &phoneLinkOpenProvider, &cloudBrowserOpenProvider,
        &advancedSettingsOpenProvider, &nowPlayingVisibleProvider}) {
    c.read(*flag).set(false);
  }
}

}  // namespace qlm
