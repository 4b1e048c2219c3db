/*
 * Holds the bars in one of two subtrees fixed at construction: a single painter node when a
 * software window is given, otherwise a translation and a rectangle node per bar. setLook passes
 * on size and colour and invalidates the shown pose; preprocess compares the published value with
 * that pose and calls layOut when they differ.
 */
#include "shared/widgets/equalizer_bars_node.h"

#include <private/qsgadaptationlayer_p.h>
#include <private/qsgcontext_p.h>
#include <QSGTransformNode>

namespace qlm {

EqualizerBarsNode::EqualizerBarsNode(QSGContext& context, QQuickWindow* softwareWindow,
                                     std::shared_ptr<const EqualizerBarsPoseCell> pose,
                                     std::shared_ptr<EqualizerBarsSolo> solo)
    : pose_(std::move(pose)) {
  // Without this flag the renderer would not call preprocess, and no pose would be laid out.
  setFlag(UsePreprocess);
  if (softwareWindow) {
    painter_ = new EqualizerBarsPainter(*softwareWindow, std::move(solo));
    appendChildNode(painter_);
    return;
  }
  for (Bar& bar : bars_) {
    bar.place = new QSGTransformNode;
    bar.shape = context.createInternalRectangleNode();
    bar.place->appendChildNode(bar.shape);
    appendChildNode(bar.place);
  }
}

void EqualizerBarsNode::setLook(double side, const QColor& color) {
  if (side == side_ && color == color_) return;
  side_ = side;
  color_ = color;
  // A new side moves the bars even at an unchanged pose. The layout this forces also calls
  // update() on the rectangles, which the setters below leave to it.
  shownT_ = -1;
  if (painter_) {
    painter_->setLook(side, color);
    return;
  }
  // As a Rectangle item of that radius sets up its node: no border or gradient, antialiased.
  for (const Bar& bar : bars_) {
    bar.shape->setColor(color);
    bar.shape->setPenWidth(0);
    bar.shape->setRadius(side / 18);
    bar.shape->setAntialiasing(side > 0);
    bar.shape->setGradientStops({});
  }
}

void EqualizerBarsNode::preprocess() {
  const double t = pose_->load(std::memory_order_relaxed);
  if (t != shownT_) layOut(t);
}

void EqualizerBarsNode::layOut(double t) {
  shownT_ = t;
  if (painter_) {
    painter_->setPose(t);
    return;
  }
  for (int i = 0; i < kEqualizerBarCount; ++i) {
    const QRectF rect = equalizerBarRect(i, side_, t);
    QMatrix4x4 place;
    place.translate(float(rect.x()), float(rect.y()));
    bars_[i].place->setMatrix(place);
    bars_[i].shape->setRect(QRectF(QPointF(0, 0), rect.size()));
    bars_[i].shape->update();
  }
}

}  // namespace qlm
