/*
 * Maps lyrics sources to their stored names and back, and classifies and copies records without
 * changing the one at hand.
 */
#include "core/lyrics/stored_lyrics.h"

#include "core/lyrics/lyrics_text.h"

namespace qlm {

QString lyricsSourceName(LyricsSource source) {
  switch (source) {
    case LyricsSource::online:
      return QStringLiteral("online");
    case LyricsSource::embedded:
      return QStringLiteral("embedded");
    case LyricsSource::user:
      break;
  }
  return QStringLiteral("user");
}

std::optional<LyricsSource> lyricsSourceNamed(const QString& name) {
  // Compares with lyricsSourceName's own output, so both directions agree; a source missing from
  // this list could not be read back.
  for (LyricsSource s : {LyricsSource::user, LyricsSource::online, LyricsSource::embedded})
    if (name == lyricsSourceName(s)) return s;
  return std::nullopt;
}

bool StoredLyrics::hasText() const { return text && !lyrics_text::trimmed(*text).isEmpty(); }

bool StoredLyrics::isOverlay() const { return !hasText() && !isDismissed && !isInstrumental; }

StoredLyrics StoredLyrics::copyWith(const StoredLyricsChanges& changes) const {
  StoredLyrics copy = *this;
  if (changes.offsetMs) copy.offsetMs = *changes.offsetMs;
  // An absent value means keep, so a change can replace the search terms but not clear them.
  if (changes.searchDetails) copy.searchDetails = changes.searchDetails;
  if (changes.updatedAt) copy.updatedAt = *changes.updatedAt;
  return copy;
}

StoredLyrics StoredLyrics::overlay(const QDateTime& now) {
  StoredLyrics record;
  record.source = LyricsSource::embedded;
  record.updatedAt = now;
  return record;
}

}  // namespace qlm
