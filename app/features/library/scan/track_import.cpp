/*
 * Turns the facts read from one file into a Track record, either a new one or an update of an
 * existing one. importScanned prepares both ways and leaves the choice between them to
 * recordImportOn.
 */
#include "features/library/scan/track_import.h"

#include "core/db/record_values.h"

namespace qlm {

namespace {

// Title, artist and album in lower case: "Blue Sky" with two unknown fields gives "blue sky
// unknown unknown". It has to be rebuilt whenever one of them changes, as applyScanned does.
QString searchTextOf(const ScannedTrack& s) {
  return (s.title + QLatin1Char(' ') + s.artist + QLatin1Char(' ') + s.album).toLower();
}

}  // namespace

Track trackFrom(const ScannedTrack& s, const QString& storedPath, const QString& artworkId, qint64 addedAt) {
  return Track{.id = newRecordId(),
               .filePath = storedPath,
               .title = s.title,
               .artist = s.artist,
               .album = s.album,
               .genre = s.genre,
               .trackNumber = s.trackNumber,
               .durationMs = s.durationMs,
               .sizeBytes = s.sizeBytes,
               .modifiedAt = s.modifiedAt,
               .addedAt = addedAt,
               .artworkId = artworkId,
               .searchText = searchTextOf(s)};
}

void applyScanned(Track& track, const ScannedTrack& s, const QString& artworkId) {
  track.title = s.title;
  track.artist = s.artist;
  track.album = s.album;
  track.genre = s.genre;
  track.trackNumber = s.trackNumber;
  track.durationMs = s.durationMs;
  track.sizeBytes = s.sizeBytes;
  track.modifiedAt = s.modifiedAt;
  // A file without a picture leaves the artwork the track already has.
  if (!artworkId.isEmpty()) track.artworkId = artworkId;
  track.searchText = searchTextOf(s);
  track.isMissing = false;
}

ImportResult importScanned(DbConnection& connection, const ScannedTrack& scanned, const QString& storedPath,
                           const QString& artworkId, const std::optional<QString>& relinkId, qint64 addedAt) {
  return recordImportOn(connection, trackFrom(scanned, storedPath, artworkId, addedAt), relinkId,
                        [&](Track& existing) {
                          // Set here because applyScanned does not know the path; the id and
                          // addedAt of `existing` stay untouched.
                          existing.filePath = storedPath;
                          applyScanned(existing, scanned, artworkId);
                        });
}

}  // namespace qlm
