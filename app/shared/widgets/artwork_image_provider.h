#pragma once
// image://artwork/<id>[?radius=<r>&blur=<sigma>&fit=1&aspect=<w/h>]: a cover decoded at the
// requested size (cropped to a square, or to the aspect ratio given, or whole within the square
// with fit=1), optionally blurred and with rounded
// corners (r and sigma in logical pixels of a cover shown at half the requested size); results
// are cached per id, size and options so that long lists and the now-playing mark decode and blur
// each cover once.

#include <QCache>
#include <QMutex>
#include <QQuickImageProvider>

#include "shared/widgets/kit_image_providers.h"

namespace qlm {

class ArtworkImageProvider : public QQuickImageProvider {
 public:
  explicit ArtworkImageProvider(ArtworkFileLookup fileOf);
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  ArtworkFileLookup fileOf_;
  QMutex mutex_;
  QCache<QString, QImage> cache_;  // cost: kilobytes
};

}  // namespace qlm
