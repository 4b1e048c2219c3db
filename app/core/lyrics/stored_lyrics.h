#pragma once
// One track's lyrics record: what the user or an online search decided about its lyrics. Tracks
// without a record show the lyrics of their file's tag. Immutable values; any thread.

#include <QDateTime>
#include <QString>
#include <optional>

namespace qlm {

/// Where a record's lyrics came from; stored by name ("user", "online", "embedded").
enum class LyricsSource {
  user,      // typed or imported by the user, or the mark that the user removed the lyrics
  online,    // an LRCLIB record
  embedded,  // the file's own tag; such a record holds no text, only an offset or search terms
};

QString lyricsSourceName(LyricsSource source);
/// The source of a stored name; none for any other text.
std::optional<LyricsSource> lyricsSourceNamed(const QString& name);

/// The user's own search terms for one track.
struct LyricsSearchDetails {
  QString title;
  std::optional<QString> artist;
  bool operator==(const LyricsSearchDetails&) const = default;
};

struct StoredLyricsChanges;

struct StoredLyrics {
  LyricsSource source = LyricsSource::user;
  std::optional<QString> text;
  bool isInstrumental = false;
  /// The user removed the lyrics: the track shows none, not even its tag's.
  bool isDismissed = false;
  std::optional<qint64> lrclibId;
  std::optional<LyricsSearchDetails> searchDetails;
  /// Timing offset in milliseconds; positive values make lines appear earlier.
  qint64 offsetMs = 0;
  QDateTime updatedAt;

  /// The text is present and not blank.
  bool hasText() const;
  /// A record without text that is neither dismissed nor instrumental: it only lays its offset
  /// and search terms over the lyrics of the file's tag.
  bool isOverlay() const;

  /// A copy with the given fields replaced; an absent field keeps its value.
  StoredLyrics copyWith(const StoredLyricsChanges& changes) const;

  /// A new overlay record for a track that has none: source embedded, no text, offset 0.
  static StoredLyrics overlay(const QDateTime& now);

  bool operator==(const StoredLyrics&) const = default;
};

struct StoredLyricsChanges {
  std::optional<qint64> offsetMs = std::nullopt;
  std::optional<LyricsSearchDetails> searchDetails = std::nullopt;
  std::optional<QDateTime> updatedAt = std::nullopt;
};

}  // namespace qlm
