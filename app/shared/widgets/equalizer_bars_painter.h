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
//
// With a solo part (EqualizerBarsSolo), an ordinary frame that paints the whole square with
// nothing in front of it also keeps a copy of the pixels beneath, from which a step repaints the
// bars without the renderer (paintAlone).

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QPixmap>
#include <QSGRenderNode>
#include <memory>

class QQuickWindow;

namespace qlm {

class EqualizerBarsSolo;

class EqualizerBarsPainter : public QSGRenderNode {
 public:
  /// `solo` (may be null): told when a step can repaint the bars alone.
  EqualizerBarsPainter(QQuickWindow& window, std::shared_ptr<EqualizerBarsSolo> solo);
  ~EqualizerBarsPainter() override;

  /// The square's side, the bars' colour and their pose; the next frame paints them.
  void setLook(double side, const QColor& color);
  void setPose(double t);

  /// Puts back what lay beneath the bars in the last ordinary frame that painted them and paints
  /// them at pose `t` as that frame did; `painter` paints on the window, clipped to the bars' region.
  void paintAlone(QPainter& painter, double t);

  void render(const RenderState* state) override;
  StateFlags changedStates() const override { return {}; }
  RenderingFlags flags() const override { return BoundedRectRendering; }
  /// The square, and the pixel that a bar rounded out to whole pixels may cover beyond its edges.
  QRectF rect() const override { return {0, 0, side_ + 1, side_ + 1}; }

 private:
  void paintBars(QPainter& painter);
  void keepWhatLiesBeneath(QPainter& painter, const QRegion& painted);
  void paintBar(QPainter& painter, const QRect& bar);
  const QPixmap& cornerFor(int radius, qreal pixelRatio);

  QQuickWindow& window_;
  std::shared_ptr<EqualizerBarsSolo> solo_;
  QMatrix4x4 place_;    // the item's transform and
  double opacity_ = 1;  // opacity in the last frame that painted the bars
  QImage beneath_;      // what lay beneath them then, when solo_ holds it
  QPoint beneathAt_;
  double side_ = 0;
  QColor color_;
  double t_ = 0;
  QPixmap corner_;  // a circle of the corners' radius, kept while radius and ratio hold
  int cornerRadius_ = -1;
};

}  // namespace qlm
