/*
 * Turns an image id into a square picture. requestImage splits the id into asset and tint and
 * picks the side, render draws on a transparent canvas and tints the result, and the helpers find
 * and paint the resource. A failure in either helper ends in the filled circle, so the caller
 * still gets an image.
 */
#include "shared/widgets/icon_image_provider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace qlm {

namespace {

// A bare name is an icon of the kit's set; anything else an asset path below qrc:/Quilmera/.
QString resourceOf(const QString& asset) {
  // A path with ".." could climb out of its folder; the empty result makes render draw the circle.
  if (asset.contains(u"..")) return {};
  if (!asset.contains(u'/') && !asset.contains(u'.')) return ":/Quilmera/assets/icons/" + asset + ".svg";
  QString path = asset;
  // "qrc:/Quilmera/a.svg" becomes "/Quilmera/a.svg", loses its slash below and ends as
  // ":/Quilmera/a.svg".
  if (path.startsWith(u"qrc:")) path = path.mid(4);
  if (path.startsWith(u":/")) return path;
  if (path.startsWith(u'/')) path = path.mid(1);
  return path.startsWith(u"Quilmera/") ? ":/" + path : ":/Quilmera/" + path;
}

bool paint(QPainter& painter, const QString& resource, int side) {
  if (!QFile::exists(resource)) return false;
  if (resource.endsWith(u".svg")) {
    QSvgRenderer svg(resource);
    if (!svg.isValid()) return false;
    svg.render(&painter, QRectF(0, 0, side, side));
    return true;
  }
  const QImage picture(resource);
  if (picture.isNull()) return false;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(0, 0, side, side), picture);
  return true;
}

}  // namespace

QImage IconImageProvider::render(const QString& asset, const QColor& color, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QString resource = resourceOf(asset);
  if (resource.isEmpty() || !paint(painter, resource, side)) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.isValid() ? color : QColor(Qt::black));
    painter.drawEllipse(QRectF(0, 0, side, side));
    return image;
  }
  if (color.isValid()) {
    // SourceIn keeps the alpha of what is already drawn and replaces its colour, so the fill tints
    // the shape and leaves the background transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
  }
  return image;
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const qsizetype query = id.indexOf(u'?');
  // Without a query the index is -1, and left(-1) gives the whole id.
  const QString asset = id.left(query);
  const QString tint = QUrlQuery(query < 0 ? QString() : id.mid(query + 1)).queryItemValue("color");
  const QColor color = tint.isEmpty() ? QColor() : QColor(u'#' + tint);
  // The longer edge wins: 48x32 gives 48. A request of 0x0 is valid and gives 1, since a painter
  // cannot draw on an empty image.
  const int side =
      std::max(1, requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 24);
  QImage image = render(asset, color, side);
  if (size) *size = image.size();
  return image;
}

}  // namespace qlm
