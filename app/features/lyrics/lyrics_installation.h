#pragma once
// What the lyrics feature lends the rest of the program once start-up has filled the container:
// deleting tracks from the library forgets their lyrics through the lyrics service's purge.

#include "core/di/provider.h"

namespace qlm {

/// Replaces the library's lyrics purge with the lyrics service's. The container outlives the
/// purge it holds; the service itself is made on the first purge.
void connectLyrics(ProviderContainer& container);

}  // namespace qlm
