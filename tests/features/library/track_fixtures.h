#pragma once
// Small track lists for the library's list tests.

#include "core/db/track.h"
#include "features/library/track_sorting.h"

namespace qlm::test {

Track makeTrack(const QString& id, const QString& title, const QString& filePath = {});
/// Tracks "t0".."tN-1" with the given titles, file "/songs/<title>.mp3".
TrackList tracksTitled(const QStringList& titles);
QStringList idsOf(const TrackList& tracks);
QStringList titlesOf(const TrackList& tracks);

}  // namespace qlm::test
