#pragma once
// Turns a track's stored path into the file to play: "/songs/<name>" lies in the application's song
// folder, any other value is already an absolute path. A stored path that would leave the song
// folder ("/songs/../x") resolves to an empty path, which the engine refuses to open.

#include <QString>
#include <functional>

#include "core/di/provider.h"

namespace qlm {

using TrackFileResolver = std::function<QString(const QString& storedPath)>;

/// The file of `storedPath` with the song folder `songsDir`.
QString resolveStoredPath(const QString& songsDir, const QString& storedPath);

/// Resolves through the song folder of the process's data folders.
std::shared_ptr<TrackFileResolver> makeTrackFileResolver(ProviderContainer& c);

inline const Provider<TrackFileResolver> trackFileResolverProvider{"trackFileResolverProvider",
                                                                   makeTrackFileResolver};

}  // namespace qlm
