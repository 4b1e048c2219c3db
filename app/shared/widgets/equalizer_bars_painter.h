#pragma once
// The equalizer bars as one node of the software renderer, which paints all five with the
// window's painter. Five rectangle nodes under five moving transforms cost that renderer ten
// node updates, ten dirty regions and five painter set-ups each step; this node costs one of
// each, and is told to repaint its square alone.
//
// Each bar is painted exactly as the software renderer paints a rounded Rectangle item of that
// geometry: the rectangle's rounded-out pixel rectangle under the item's transform, its corners
// copied from an antialiased circle, the rest filled, without antialiasing. The bars therefore
// look the same as before, pixel for pixel (the bars test compares them with Rectangle items).

#include <QColor>
#include <QPixmap>
#include <QSGRenderNode>

class QQuickWindow;

namespace qlm {

class EqualizerBarsPainter : public QSGRenderNode {
 public:
  explicit EqualizerBarsPainter(QQuickWindow& window) : window_(window) {}

  /// The square's side, the bars' colour and their pose; the next frame paints them.
  void setLook(double side, const QColor& color);
  void setPose(double t);

  void render(const RenderState* state) override;
  StateFlags changedStates() const override { return {}; }
  RenderingFlags flags() const override { return BoundedRectRendering; }
  /// The square, and the pixel that a bar rounded out to whole pixels may cover beyond its edges.
  QRectF rect() const override { return {0, 0, side_ + 1, side_ + 1}; }

 private:
  void paintBar(QPainter& painter, const QRect& bar);
  const QPixmap& cornerFor(int radius, qreal pixelRatio);

  QQuickWindow& window_;
  double side_ = 0;
  QColor color_;
  double t_ = 0;
  QPixmap corner_;  // a circle of the corners' radius, kept while radius and ratio hold
  int cornerRadius_ = -1;
};

}  // namespace qlm
