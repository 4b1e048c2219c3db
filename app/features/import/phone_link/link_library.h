#pragma once
// The library as phone link offers it to the phone: every track that is not marked missing, as a
// LinkTrack (a title of "Unknown" or none shows the file's name), sorted by title, read from the
// live database at each request. UI thread only.

#include <QList>
#include <optional>

#include "features/import/phone_link/phone_link_protocol.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class TrackRepository;
struct Track;

class LinkLibrary {
 public:
  LinkLibrary(TrackRepository& tracks, AppStorage& storage, ArtworkStore& artwork);

  /// Sorted by the lower-cased title (character-code order).
  QList<LinkTrack> library() const;
  std::optional<LinkTrack> track(const QString& id) const;
  /// The cover image file of a track, when it has one on disk.
  std::optional<QString> artwork(const QString& id) const;
  /// None for a track marked missing.
  std::optional<LinkTrack> linkTrackOf(const Track& track) const;

 private:
  TrackRepository& tracks_;
  AppStorage& storage_;
  ArtworkStore& artwork_;
};

}  // namespace qlm
