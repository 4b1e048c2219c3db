#pragma once
// Which section the main window shows and which panels and detail screens lie over it. Every flag
// starts with its initial value at each start and is never stored.

#include <optional>

#include "core/di/provider.h"
#include "core/utils/state_cell.h"
#include "shared/navigation/app_section.h"
#include "shared/navigation/group_ref.h"

namespace qlm {

using SectionCell = StateCell<AppSection>;
using FlagCell = StateCell<bool>;
using GroupRefCell = StateCell<std::optional<GroupRef>>;
using OptionalTextCell = StateCell<std::optional<QString>>;
using OptionalIndexCell = StateCell<std::optional<int>>;

namespace screen_flags_detail {
template <class Cell, auto initial>
std::shared_ptr<Cell> make(ProviderContainer&) {
  return std::make_shared<Cell>(initial);
}
template <class Cell>
std::shared_ptr<Cell> makeEmpty(ProviderContainer&) {
  return std::make_shared<Cell>();
}
}  // namespace screen_flags_detail

inline const Provider<SectionCell> selectedSectionProvider{
    "selectedSectionProvider", screen_flags_detail::make<SectionCell, AppSection::tracks>};
/// Which of albums, artists and genres the grouped view shows.
inline const Provider<SectionCell> albumSegmentProvider{
    "albumSegmentProvider", screen_flags_detail::make<SectionCell, AppSection::albums>};
inline const Provider<GroupRefCell> openGroupProvider{"openGroupProvider",
                                                      screen_flags_detail::makeEmpty<GroupRefCell>};
inline const Provider<OptionalTextCell> openPlaylistIdProvider{
    "openPlaylistIdProvider", screen_flags_detail::makeEmpty<OptionalTextCell>};
/// The smart list whose full list is open (its position among the smart lists), or none.
inline const Provider<OptionalIndexCell> openSmartListProvider{
    "openSmartListProvider", screen_flags_detail::makeEmpty<OptionalIndexCell>};
inline const Provider<FlagCell> favoritesOpenProvider{"favoritesOpenProvider",
                                                      screen_flags_detail::make<FlagCell, false>};
inline const Provider<FlagCell> nowPlayingVisibleProvider{"nowPlayingVisibleProvider",
                                                          screen_flags_detail::make<FlagCell, false>};
inline const Provider<FlagCell> equalizerVisibleProvider{"equalizerVisibleProvider",
                                                         screen_flags_detail::make<FlagCell, false>};
inline const Provider<FlagCell> queuePanelVisibleProvider{"queuePanelVisibleProvider",
                                                          screen_flags_detail::make<FlagCell, false>};
/// A track list is in multi-selection mode (the shell then hides the mini player).
inline const Provider<FlagCell> selectionModeProvider{"selectionModeProvider",
                                                      screen_flags_detail::make<FlagCell, false>};
/// Files are being dragged over the window (the drop overlay shows).
inline const Provider<FlagCell> dropHoverProvider{"dropHoverProvider",
                                                  screen_flags_detail::make<FlagCell, false>};
inline const Provider<FlagCell> cloudBrowserOpenProvider{"cloudBrowserOpenProvider",
                                                         screen_flags_detail::make<FlagCell, false>};
inline const Provider<FlagCell> phoneLinkOpenProvider{"phoneLinkOpenProvider",
                                                      screen_flags_detail::make<FlagCell, false>};
inline const Provider<FlagCell> phoneShareOpenProvider{"phoneShareOpenProvider",
                                                       screen_flags_detail::make<FlagCell, false>};
/// The settings section shows its advanced page in place of the main list.
inline const Provider<FlagCell> advancedSettingsOpenProvider{"advancedSettingsOpenProvider",
                                                             screen_flags_detail::make<FlagCell, false>};

}  // namespace qlm
