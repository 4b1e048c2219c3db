/*
 * Answers whether a cover exists by running the lookup; an unset lookup counts as no cover.
 */
#include "shared/widgets/artwork_files.h"

#include "core/di/qml_container.h"

namespace qlm {

ArtworkFiles* ArtworkFiles::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, artworkFilesProvider);
}

bool ArtworkFiles::has(const QString& id) const {
  return !id.isEmpty() && lookup_ && lookup_(id).has_value();
}

}  // namespace qlm
