#pragma once
// What the lyrics panel shows for the current queue item: one of seven panel states, the id of
// the track it belongs to and the LRCLIB versions to choose from. Immutable values, replaced
// whole by the lyrics controller; any thread.

#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "core/lyrics/lrclib_record.h"
#include "core/lyrics/lyrics_exception.h"
#include "core/lyrics/parsed_lyrics.h"
#include "core/lyrics/stored_lyrics.h"

namespace qlm {

/// There is no current queue item.
struct LyricsUnavailable {
  bool operator==(const LyricsUnavailable&) const = default;
};
/// The current item's lyrics are being resolved; also the state while the panel is hidden.
struct LyricsLoading {
  bool operator==(const LyricsLoading&) const = default;
};
/// An online search runs.
struct LyricsSearching {
  bool operator==(const LyricsSearching&) const = default;
};
/// The track has no lyrics; `searchedOnline` when an online search found nothing for it.
struct LyricsEmpty {
  bool searchedOnline = false;
  bool operator==(const LyricsEmpty&) const = default;
};
/// The track is known to have no lyrics.
struct LyricsInstrumental {
  bool operator==(const LyricsInstrumental&) const = default;
};
struct LyricsShowing {
  ParsedLyrics parsed;
  /// The text as resolved (for synced lyrics with their time tags).
  QString text;
  LyricsSource source = LyricsSource::user;
  qint64 offsetMs = 0;
  bool operator==(const LyricsShowing&) const = default;
};
/// An online search failed while no lyrics were showing; the panel shows the error's message.
struct LyricsFailed {
  LyricsError error = LyricsError::server;
  bool operator==(const LyricsFailed&) const = default;
};

using LyricsPanelState = std::variant<LyricsUnavailable, LyricsLoading, LyricsSearching, LyricsEmpty,
                                      LyricsInstrumental, LyricsShowing, LyricsFailed>;

struct LyricsViewState {
  /// The queue item the state belongs to; none only with LyricsUnavailable and at the start.
  std::optional<QString> trackId;
  LyricsPanelState panel = LyricsUnavailable{};
  /// The versions to choose from; none until loaded, empty after a failed load.
  std::optional<QList<LrclibRecord>> candidates;

  bool operator==(const LyricsViewState&) const = default;
};

/// The showing lyrics of `panel`, or null.
inline const LyricsShowing* showingOf(const LyricsPanelState& panel) {
  return std::get_if<LyricsShowing>(&panel);
}

}  // namespace qlm
