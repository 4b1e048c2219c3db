#include "shared/widgets/artwork_files.h"

#include "core/di/qml_container.h"
#include "features/library/artwork_store.h"

namespace qlm {

ArtworkFiles* ArtworkFiles::create(QQmlEngine*, QJSEngine* js) { return qmlSingletonFrom(js, artworkFilesProvider); }

bool ArtworkFiles::has(const QString& id) const { return !id.isEmpty() && lookup_ && lookup_(id).has_value(); }

std::shared_ptr<ArtworkFiles> makeArtworkFiles(ProviderContainer& container) {
  // The store itself is captured, not the container: lookups also run on image loader threads
  // and only read the disk.
  std::shared_ptr<ArtworkStore> store =
      container.has(artworkStoreProvider) ? container.shared(artworkStoreProvider) : nullptr;
  return std::make_shared<ArtworkFiles>([store](const QString& id) -> std::optional<QString> {
    if (!store) return std::nullopt;
    return store->fileFor(id);
  });
}

}  // namespace qlm
