#pragma once
// What a track shows for lyrics, as the lyrics service decides it. Immutable value.

#include <QString>
#include <optional>

#include "core/lyrics/stored_lyrics.h"

namespace qlm {

enum class LyricsResolutionKind { found, instrumental, notFound };

struct LyricsResolution {
  LyricsResolutionKind kind = LyricsResolutionKind::notFound;
  /// The lyrics text (LRC or plain) and where it came from; present only when found.
  std::optional<QString> text;
  std::optional<LyricsSource> source;
  /// Timing offset in milliseconds; 0 unless found.
  qint64 offsetMs = 0;

  static LyricsResolution notFound() { return {}; }
  static LyricsResolution instrumental() { return {LyricsResolutionKind::instrumental, {}, {}, 0}; }
  static LyricsResolution found(QString text, LyricsSource source, qint64 offsetMs) {
    return {LyricsResolutionKind::found, std::move(text), source, offsetMs};
  }

  bool operator==(const LyricsResolution&) const = default;
};

}  // namespace qlm
