#pragma once
// The terms of an online lyrics search, cleaned from a track's noisy tags ("(Official Video)",
// "feat." parts, track numbers, file extensions, placeholder values, lists of artists) or taken
// from the user's own terms; and the comparison form in which the LRCLIB client matches titles
// and artists. Pure functions and values; any thread.

#include <QString>
#include <optional>

#include "core/lyrics/stored_lyrics.h"

namespace qlm {

/// Titles and artist lists longer than this are cut before any pattern runs on them: no real
/// title comes close, and the patterns' cost grows faster than the text.
inline constexpr qsizetype kMaxSearchTermChars = 256;

struct LyricsSearchQuery {
  /// May be empty: then no search is made.
  QString title;
  std::optional<QString> artistName;
  std::optional<QString> albumName;
  /// 0 or less when the track's duration is not known.
  double durationSec = 0;

  /// The first artist of `artistName`.
  std::optional<QString> primaryArtist() const;
  /// The duration in whole seconds (halves away from zero) when that lies in 1 ... 3600.
  std::optional<int> apiDuration() const;

  /// The query of a track's tags; `fileName` (extension included) stands in for a title that is
  /// not meaningful, and "Artist - Title" in it gives the artist when the tags have none.
  static LyricsSearchQuery fromTags(const QString& album, const QString& artist, const QString& fileName,
                                    const QString& title, double durationSec);
  /// The query of the user's own terms, only trimmed.
  static LyricsSearchQuery fromDetails(const LyricsSearchDetails& details, double durationSec);

  bool operator==(const LyricsSearchQuery&) const = default;
};

/// The title without extension, noise and featuring parts, track number and outer dashes; the
/// trimmed input when nothing would remain.
QString cleanTitle(const QString& title);
/// The trimmed text; none when empty or a placeholder ("unknown", "Unknown Artist", ...).
std::optional<QString> meaningful(const QString& text);
/// The first artist of a list ("A feat. B", "A, B", "A / B", "A x B" give "A").
QString primaryArtistOf(const QString& artist);
/// Lower case, common Latin accents folded ("é" to "e", "ß" to "ss"), only letters and digits kept.
QString normalizeForMatch(const QString& text);

}  // namespace qlm
