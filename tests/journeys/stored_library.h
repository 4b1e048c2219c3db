#pragma once
// The library a journey starts with, written before the program starts as an earlier session
// would have left it: songs in the song folder with their rows, playlists, preferences.

#include <QJsonObject>
#include <QStringList>

#include "core/storage/app_folders.h"

namespace qlm::test {

/// The title of a journey's i-th numbered song: "Song 01", "Song 02", ...
QString numberedSong(int i);
/// The titles of songs 1 to `count`, in order.
QStringList numberedSongs(int count);

/// One song per title: a short tone, hard-linked under "<title>.mp3" in the song folder (one
/// encoding for all), and its row with the id "track-<n>" (from 1, in `titles`' order), the
/// artist "Mira Solenne" and the album "Cinder".
void storeSongs(const AppFolders& folders, const QStringList& titles);

/// A playlist of that name and id holding those tracks in that order.
void storePlaylist(const AppFolders& folders, const QString& id, const QString& name,
                   const QStringList& trackIds);

/// Stores one preference value ({"text": ...}, {"bool": ...}) under `key`, keeping the others.
void storePreference(const AppFolders& folders, const QString& key, const QJsonObject& value);

}  // namespace qlm::test
