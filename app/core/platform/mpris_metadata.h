#pragma once
// The MPRIS 2 form of what the media controls show of a track: its object path ("mpris:trackid")
// and the metadata map (title, artist, album, length, cover art).

#include <QString>
#include <QVariantMap>
#include <optional>

namespace qlm {

struct QueueItem;

inline constexpr char kNoTrackPath[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

/// A D-Bus object path for a track id: letters and digits stay, every other byte of its UTF-8 form
/// becomes "_" and two hex digits, so that different ids never share a path.
QString mprisTrackPath(const QString& trackId);

/// The metadata of `item`: "mpris:trackid", "xesam:title", "xesam:artist" (a list of one),
/// "xesam:album", "mpris:length" in microseconds when `lengthUs` is above 0, and "mpris:artUrl"
/// (a file URL) when there is an artwork file.
QVariantMap mprisMetadata(const QueueItem& item, qint64 lengthUs, const std::optional<QString>& artworkFile);

}  // namespace qlm
