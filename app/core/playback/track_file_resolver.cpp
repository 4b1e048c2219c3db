#include "core/playback/track_file_resolver.h"

#include "core/storage/app_storage.h"

namespace qlm {

std::shared_ptr<TrackFileResolver> makeTrackFileResolver(ProviderContainer& c) {
  ProviderContainer* container = &c;  // the container holds the resolver, so it outlives it
  return std::make_shared<TrackFileResolver>(
      [container](const QString& p) { return trackFile(*container, p); });
}

}  // namespace qlm
