#pragma once
// Turns a track's stored path into the file to play. In the application it resolves through the
// song storage (`trackFile`); tests hand the controller and the session a resolver of their own.

#include <QString>
#include <functional>

#include "core/di/provider.h"

namespace qlm {

using TrackFileResolver = std::function<QString(const QString& storedPath)>;

/// Resolves through the song storage of `appStorageProvider`.
std::shared_ptr<TrackFileResolver> makeTrackFileResolver(ProviderContainer& c);

inline const Provider<TrackFileResolver> trackFileResolverProvider{"trackFileResolverProvider",
                                                                   makeTrackFileResolver};

}  // namespace qlm
