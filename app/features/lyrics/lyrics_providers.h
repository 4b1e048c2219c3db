/*
 * Builds the lyrics controller from the container's services and preferences, and the active range
 * from that controller and the playback position. Position changes drive the range, which panel
 * code then observes.
 */
#pragma once
// The lyrics controller and the active line range in the provider container.

#include "core/di/provider.h"
#include "core/lyrics/lyrics_prefs.h"
#include "core/lyrics/lyrics_service.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "core/playback/track_file_resolver.h"
#include "core/utils/clock.h"
#include "features/lyrics/lyrics_active_range.h"
#include "features/lyrics/lyrics_controller.h"
#include "features/lyrics/lyrics_notices.h"

namespace qlm {

inline const Provider<LyricsController> lyricsControllerProvider{
    "lyricsControllerProvider", [](ProviderContainer& c) {
      // The dependencies are read while the controller is being made. The duration is the
      // exception: its callback holds the container by reference, so the container must outlive
      // the controller.
      return std::make_shared<LyricsController>(
          LyricsControllerDeps{.queue = c.read(queueControllerProvider),
                               .service = c.read(lyricsServiceProvider),
                               .panelVisible = c.read(lyricsPanelVisibleProvider),
                               .autoSearch = c.read(lyricsAutoSearchProvider),
                               .notices = c.read(lyricsNoticeProvider),
                               .clock = c.read(clockProvider),
                               .trackFile = c.read(trackFileResolverProvider),
                               // The engines start only when the duration is first asked for.
                               .engineDurationMs = [&c] { return c.read(durationProvider).durationMs(); }});
    }};

inline const Provider<LyricsActiveRange> lyricsActiveRangeProvider{
    "lyricsActiveRangeProvider", [](ProviderContainer& c) {
      PlayerStatus& status = c.read(positionProvider);
      // A negative position is raised to 0, so the range never works with a time before the start
      // of the track.
      auto range = std::make_shared<LyricsActiveRange>(
          c.read(lyricsControllerProvider), [&status] { return std::max<qint64>(0, status.positionMs()); });
      // The range is the receiver, so the connection ends with it; the raw pointer does not keep
      // it alive.
      QObject::connect(&status, &PlayerStatus::positionChanged, range.get(), &LyricsActiveRange::update);
      return range;
    }};

}  // namespace qlm
