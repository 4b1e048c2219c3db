#include "shared/widgets/equalizer_bars_painter.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtMath>

#include "shared/widgets/equalizer_bar_geometry.h"

namespace qlm {

void EqualizerBarsPainter::setLook(double side, const QColor& color) {
  if (side == side_ && color == color_) return;
  side_ = side;
  color_ = color;
  cornerRadius_ = -1;
  markDirty(DirtyMaterial);
}

void EqualizerBarsPainter::setPose(double t) {
  if (t == t_) return;
  t_ = t;
  markDirty(DirtyMaterial);
}

void EqualizerBarsPainter::render(const RenderState* state) {
  auto* painter = static_cast<QPainter*>(
      window_.rendererInterface()->getResource(&window_, QSGRendererInterface::PainterResource));
  if (!painter) return;
  // The renderer has saved the painter's state and restores it afterwards.
  if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
    painter->setClipRegion(*clip, Qt::ReplaceClip);
  painter->setOpacity(inheritedOpacity());
  painter->setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < kEqualizerBarCount; ++i) {
    const QRectF bar = equalizerBarRect(i, side_, t_);
    // As the bar's own translation under the item's would place it.
    QMatrix4x4 place = *matrix();
    place.translate(float(bar.x()), float(bar.y()));
    painter->setTransform(place.toTransform());
    paintBar(*painter, QRectF(QPointF(0, 0), bar.size()).toAlignedRect());
  }
}

// The rounded rectangle of the software renderer: a corner radius of at most half the shorter
// side, in whole pixels, the four corners from a circle of that radius, three fills between.
void EqualizerBarsPainter::paintBar(QPainter& painter, const QRect& bar) {
  const int radius = qFloor(qMin(qMin(bar.width(), bar.height()) * 0.5, side_ / 18));
  if (radius <= 0) {
    painter.fillRect(bar, color_);
    return;
  }
  const qreal ratio = painter.device()->devicePixelRatio();
  const QPixmap& corner = cornerFor(radius, ratio);
  const qreal r = radius;
  const qreal source = radius * ratio;
  const qreal left = bar.x(), top = bar.y(), right = bar.x() + bar.width(), bottom = bar.y() + bar.height();
  painter.drawPixmap(QRectF(left, top, r, r), corner, QRectF(0, 0, source, source));
  painter.drawPixmap(QRectF(right - r, top, r, r), corner, QRectF(source, 0, source, source));
  painter.drawPixmap(QRectF(left, bottom - r, r, r), corner, QRectF(0, source, source, source));
  painter.drawPixmap(QRectF(right - r, bottom - r, r, r), corner, QRectF(source, source, source, source));
  painter.fillRect(QRectF(left + r, top, bar.width() - 2 * r, r), color_);
  painter.fillRect(QRectF(left, top + r, bar.width(), bar.height() - 2 * r), color_);
  painter.fillRect(QRectF(left + r, bottom - r, bar.width() - 2 * r, r), color_);
}

const QPixmap& EqualizerBarsPainter::cornerFor(int radius, qreal pixelRatio) {
  if (radius == cornerRadius_ && corner_.devicePixelRatio() == pixelRatio) return corner_;
  cornerRadius_ = radius;
  const int width = qRound(radius * 2 * pixelRatio);
  corner_ = QPixmap(width, width);
  corner_.setDevicePixelRatio(pixelRatio);
  corner_.fill(Qt::transparent);
  QPainter circle(&corner_);
  circle.setRenderHint(QPainter::Antialiasing);
  circle.setCompositionMode(QPainter::CompositionMode_Source);
  circle.setPen(Qt::NoPen);
  circle.setBrush(color_);
  circle.drawEllipse(QRectF(0, 0, radius * 2, radius * 2));
  return corner_;
}

}  // namespace qlm
