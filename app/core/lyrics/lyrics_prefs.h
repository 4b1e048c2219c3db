#pragma once
// The lyrics settings that other screens read.

#include "core/di/provider.h"
#include "core/lyrics/bool_pref.h"
#include "core/prefs/preference_store.h"

namespace qlm {

/// Whether the now-playing screen shows the lyrics panel in place of the artwork (default false).
inline const Provider<BoolPref> lyricsPanelVisibleProvider{
    "lyricsPanelVisibleProvider", [](ProviderContainer& c) {
      return std::make_shared<BoolPref>(c.shared(sharedPreferencesProvider),
                                        QStringLiteral("lyrics_panel_visible"));
    }};

/// Whether tracks without lyrics are searched online when they are shown (default false).
inline const Provider<BoolPref> lyricsAutoSearchProvider{
    "lyricsAutoSearchProvider", [](ProviderContainer& c) {
      return std::make_shared<BoolPref>(c.shared(sharedPreferencesProvider),
                                        QStringLiteral("lyrics_auto_search"));
    }};

}  // namespace qlm
