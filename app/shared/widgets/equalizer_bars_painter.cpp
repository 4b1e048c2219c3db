#include "shared/widgets/equalizer_bars_painter.h"

#include <private/qquickwindow_p.h>
#include <private/qsgabstractsoftwarerenderer_p.h>
#include <private/qsgsoftwarerenderablenode_p.h>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtMath>

#include "shared/widgets/equalizer_bar_geometry.h"
#include "shared/widgets/equalizer_bars_solo.h"

namespace qlm {

namespace {

// The renderer's list of what it paints, back to front; protected in Qt's class.
struct RenderList : QSGAbstractSoftwareRenderer {
  static const QVector<QSGSoftwareRenderableNode*>& of(const QSGAbstractSoftwareRenderer& renderer) {
    return (renderer.*&RenderList::renderableNodes)();
  }
};

}  // namespace

EqualizerBarsPainter::EqualizerBarsPainter(QQuickWindow& window, std::shared_ptr<EqualizerBarsSolo> solo)
    : window_(window), solo_(std::move(solo)) {}

EqualizerBarsPainter::~EqualizerBarsPainter() {
  if (solo_) solo_->forget(*this);
}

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
  // The renderer has saved the painter's state and restores it afterwards. The clip is the part
  // of the bars' square that this frame repaints, in window coordinates.
  const QRegion* clip = state->clipRegion();
  if (clip && !clip->isEmpty()) painter->setClipRegion(*clip, Qt::ReplaceClip);
  place_ = *matrix();
  opacity_ = inheritedOpacity();
  if (solo_) keepWhatLiesBeneath(*painter, clip ? *clip : QRegion());
  paintBars(*painter);
}

void EqualizerBarsPainter::paintAlone(QPainter& painter, double t) {
  t_ = t;  // shown from now on: the next frame finds this pose painted
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(beneathAt_, beneath_);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintBars(painter);
}

void EqualizerBarsPainter::paintBars(QPainter& painter) {
  painter.setOpacity(opacity_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < kEqualizerBarCount; ++i) {
    const QRectF bar = equalizerBarRect(i, side_, t_);
    // As the bar's own translation under the item's would place it.
    QMatrix4x4 place = place_;
    place.translate(float(bar.x()), float(bar.y()));
    painter.setTransform(place.toTransform());
    paintBar(painter, QRectF(QPointF(0, 0), bar.size()).toAlignedRect());
  }
}

// A copy is kept only when this frame repaints all of the square that shows, nothing the renderer
// paints lies in front of any of it, and the window's pixels map to whole device pixels; the
// renderer of a layer (an item drawn into a texture) keeps none.
void EqualizerBarsPainter::keepWhatLiesBeneath(QPainter& painter, const QRegion& painted) {
  solo_->forget(*this);
  beneath_ = QImage();
  auto* renderer = static_cast<QSGAbstractSoftwareRenderer*>(QQuickWindowPrivate::get(&window_)->renderer);
  QSGSoftwareRenderableNode* own = renderer ? renderer->renderableNode(this) : nullptr;
  if (!own || painted.isEmpty()) return;
  const QVector<QSGSoftwareRenderableNode*>& list = RenderList::of(*renderer);
  const qsizetype at = list.indexOf(own);
  if (at < 0) return;
  const QRect bounds = own->boundingRectMax();
  for (qsizetype i = at + 1; i < list.size(); ++i)
    if (list[i]->boundingRectMax().intersects(bounds)) return;
  QRegion shows = QRegion(bounds) & QRect(QPoint(0, 0), window_.size());
  if (!own->clipRegion().isEmpty()) shows &= own->clipRegion();
  if (!shows.subtracted(painted).isEmpty()) return;
  auto* image = dynamic_cast<QImage*>(painter.device());
  if (!image) return;
  const qreal ratio = image->devicePixelRatio();
  if (ratio != qRound(ratio)) return;
  const QRect area = painted.boundingRect();
  beneath_ = image->copy(QRect(area.topLeft() * ratio, area.size() * ratio));
  beneath_.setDevicePixelRatio(ratio);
  beneathAt_ = area.topLeft();
  solo_->remember(*this, window_, painted);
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
