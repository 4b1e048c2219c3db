#include "shared/widgets/kit_installation.h"

#include "core/di/qml_container.h"
#include "shared/widgets/artwork_files.h"
#include "shared/widgets/kit_image_providers.h"

namespace qlm {

void installKit(QQmlEngine& engine, ProviderContainer& container) {
  attachQmlContainer(engine, container);
  addKitImageProviders(engine, container.read(artworkFilesProvider).lookup());
}

}  // namespace qlm
