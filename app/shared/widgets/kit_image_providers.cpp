#include "shared/widgets/kit_image_providers.h"

#include <QQmlEngine>

#include "shared/widgets/artwork_image_provider.h"
#include "shared/widgets/icon_image_provider.h"

namespace qlm {

void addKitImageProviders(QQmlEngine& engine, ArtworkFileLookup fileOf) {
  engine.addImageProvider(QStringLiteral("qlmicon"), new IconImageProvider);
  engine.addImageProvider(QStringLiteral("artwork"), new ArtworkImageProvider(std::move(fileOf)));
}

}  // namespace qlm
