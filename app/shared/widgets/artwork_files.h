#pragma once
// Which covers exist, for QML: CoverImage asks ArtworkFiles.has(id) before it asks the artwork
// image provider for the picture, so a track without a cover file shows the placeholder at once.
// Start-up fills it from the library's artwork store; without that, every cover shows the
// placeholder.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"
#include "shared/widgets/kit_image_providers.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ArtworkFiles : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ArtworkFiles(ArtworkFileLookup lookup) : lookup_(std::move(lookup)) {}
  static ArtworkFiles* create(QQmlEngine* qml, QJSEngine* js);

  /// True when `id` is not empty and names an existing cover file. Never asks for the empty id.
  Q_INVOKABLE bool has(const QString& id) const;
  /// The lookup itself, safe on any thread (the image provider runs it on its loader threads).
  const ArtworkFileLookup& lookup() const { return lookup_; }

 private:
  ArtworkFileLookup lookup_;
};

inline const Provider<ArtworkFiles> artworkFilesProvider{
    "artworkFilesProvider",
    [](ProviderContainer&) { return std::make_shared<ArtworkFiles>(ArtworkFileLookup()); }};

}  // namespace qlm
