/*
 * Tests tracks against a query trimmed and lower-cased in one place, so every path here treats
 * blanks and case alike. trackMatches and filterTracks lower-case the five fields on each call.
 * TrackSearchIndex does that once in its constructor, and matchingRows then scans the stored
 * texts.
 */
#include "features/library/track_filter.h"

#include <numeric>

#include "core/utils/lower_case.h"
#include "features/library/row_texts.h"

namespace qlm {

namespace {

QString normalizedQuery(const QString& query) { return query.trimmed().toLower(); }

QList<int> givenOrder(qsizetype size) {
  QList<int> order(size);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

bool matchesNormalized(const Track& t, const QString& q) {
  return lowerCased(t.title).contains(q) || lowerCased(fileNameOf(t)).contains(q) ||
         lowerCased(t.artist).contains(q) || lowerCased(t.album).contains(q) ||
         lowerCased(t.genre).contains(q);
}

}  // namespace

bool trackMatches(const Track& track, const QString& query) {
  const QString q = normalizedQuery(query);
  return q.isEmpty() || matchesNormalized(track, q);
}

// Compares exact text, so a change of case alone counts as a difference although the search
// ignores case.
bool sameSearchedTexts(const Track& a, const Track& b) {
  return a.title == b.title && fileNameOf(a) == fileNameOf(b) && a.artist == b.artist && a.album == b.album &&
         a.genre == b.genre;
}

TrackList filterTracks(const TrackList& tracks, const QString& query) {
  const QString q = normalizedQuery(query);
  if (q.isEmpty()) return tracks;
  TrackList matching;
  for (const Track& t : tracks) {
    if (matchesNormalized(t, q)) matching.append(t);
  }
  return matching;
}

TrackSearchIndex::TrackSearchIndex(const TrackList& tracks)
    : TrackSearchIndex(tracks, givenOrder(tracks.size())) {}

// Entry i of haystacks_ belongs to tracks_[order_[i]]; matchingRows relies on this pairing, and
// each position must be valid in `tracks`.
TrackSearchIndex::TrackSearchIndex(const TrackList& tracks, const QList<int>& order)
    : tracks_(tracks), order_(order) {
  haystacks_.reserve(order.size());
  for (int position : order) {
    const Track& t = tracks[position];
    const QString fileName = fileNameOf(t);
    QString haystack;
    // The extra 4 is for the separators between five fields.
    haystack.reserve(t.title.size() + fileName.size() + t.artist.size() + t.album.size() + t.genre.size() +
                     4);
    appendLowerCased(haystack, t.title);
    for (const QString* field : {&fileName, &t.artist, &t.album, &t.genre}) {
      // Keeps a match from running across two fields: title "ab" and file name "cd" must not
      // answer to "bc".
      haystack.append(QChar(u'\0'));
      appendLowerCased(haystack, *field);
    }
    haystacks_.append(std::move(haystack));
  }
}

QList<int> TrackSearchIndex::matchingRows(const QString& query) const {
  const QString q = normalizedQuery(query);
  QList<int> rows;
  if (q.isEmpty()) {
    rows.resize(haystacks_.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
  }
  // Such a query could match across a separator, so it goes through the slower check of each
  // field.
  const bool checkFields = q.contains(QChar(u'\0'));
  for (int i = 0; i < haystacks_.size(); ++i) {
    if (checkFields ? matchesNormalized(tracks_[order_[i]], q) : haystacks_[i].contains(q)) rows.append(i);
  }
  return rows;
}

}  // namespace qlm
