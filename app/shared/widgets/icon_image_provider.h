#pragma once
// image://qlmicon/<asset>?color=<aarrggbb>: an icon drawn at the requested size and tinted with
// the colour (untinted without one). <asset> is a name of the kit's icon set (assets/icons/<name>.svg)
// or an asset path such as "assets/icons/cloud.svg"; only the application's resources are read.
// A filled circle of the colour stands in for an asset that cannot be loaded.

#include <QQuickImageProvider>

namespace qlm {

class IconImageProvider : public QQuickImageProvider {
 public:
  IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  /// The icon `asset` at `side` pixels, tinted when `color` is valid.
  static QImage render(const QString& asset, const QColor& color, int side);
};

}  // namespace qlm
