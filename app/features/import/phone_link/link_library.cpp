/*
 * Turns library tracks into the LinkTrack records that a phone sees, singly or as a sorted list.
 * library and track both go through linkTrackOf, so they agree on which tracks exist and on the
 * title shown.
 */
#include "features/import/phone_link/link_library.h"

#include <algorithm>

#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "features/library/artwork_store.h"

namespace qlm {

LinkLibrary::LinkLibrary(TrackRepository& tracks, AppStorage& storage, ArtworkStore& artwork)
    : tracks_(tracks), storage_(storage), artwork_(artwork) {}

std::optional<LinkTrack> LinkLibrary::linkTrackOf(const Track& track) const {
  if (track.isMissing) return std::nullopt;
  LinkTrack link;
  link.id = track.id;
  link.title = track.title;
  if (link.title.isEmpty() || link.title == QLatin1String("Unknown")) {
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole path.
    const QString name = track.filePath.mid(track.filePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Song.live.mp3" becomes "Song.live". A name whose only dot comes first, such as ".mp3",
    // stays whole instead of becoming empty.
    link.title = dot > 0 ? name.left(dot) : name;
  }
  link.artist = track.artist;
  link.album = track.album;
  link.durationMs = track.durationMs;
  link.size = track.sizeBytes;
  link.path = storage_.resolve(track.filePath);
  return link;
}

QList<LinkTrack> LinkLibrary::library() const {
  QList<std::pair<QString, LinkTrack>> keyed;
  // The lower-cased title is worked out once per track, not at each comparison, and is taken
  // before the link is moved from.
  for (const Track& t : tracks_.all()->toList())
    if (std::optional<LinkTrack> link = linkTrackOf(t))
      keyed.append({link->title.toLower(), std::move(*link)});
  // Stable, so tracks with equal keys keep the repository's order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<LinkTrack> tracks;
  tracks.reserve(keyed.size());
  for (auto& [key, link] : keyed) tracks.append(std::move(link));
  return tracks;
}

std::optional<LinkTrack> LinkLibrary::track(const QString& id) const {
  const std::optional<Track> found = tracks_.byId(id);
  return found ? linkTrackOf(*found) : std::nullopt;
}

std::optional<QString> LinkLibrary::artwork(const QString& id) const {
  const std::optional<Track> found = tracks_.byId(id);
  if (!found || found->artworkId.isEmpty()) return std::nullopt;
  return artwork_.fileFor(found->artworkId);
}

}  // namespace qlm
