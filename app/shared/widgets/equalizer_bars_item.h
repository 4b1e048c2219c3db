#pragma once
// The five equalizer bars that rise and fall while something plays (QML `EqualizerBars`, which
// adds the theme's accent as the default colour). While `playing` the animation value `t` runs
// from 0 to 1 in 900 ms and back, stepped 24 times a second by the clock this item is, which
// stands still while the bars cannot be seen; when `playing` turns false the bars freeze where
// they are and later move on from there. A new element that is not playing shows t = 0.
//
// A step only publishes the new value to the bars' scene-graph node and asks the window for a
// frame (EqualizerBarsNode moves the bars itself), so playing costs one small repaint per step
// and touches no other item. That frame is drawn in the same pass of the event loop as the step
// (requestFrameAtOnce), not after the platform's update delay, and under the software renderer
// a step while nothing else changes repaints the bars' square without the renderer
// (EqualizerBarsSolo).

#include <QColor>
#include <memory>

#include "core/theme/paced_clock.h"
#include "shared/widgets/equalizer_bars_node.h"
#include "shared/widgets/equalizer_bars_solo.h"

namespace qlm {

class EqualizerBarsItem : public PacedClock {
  Q_OBJECT
  QML_ELEMENT
  /// The side of the square the bars fill; the item's size follows it.
  Q_PROPERTY(qreal size READ side WRITE setSide NOTIFY sizeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(bool playing READ running WRITE setRunning NOTIFY runningChanged)
  /// The animation value shown, 0 to 1; a pose of its own can be set (the kit's gallery does).
  Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)

 public:
  explicit EqualizerBarsItem(QQuickItem* parent = nullptr);
  ~EqualizerBarsItem() override;

  qreal side() const { return side_; }
  void setSide(qreal side);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  qreal t() const { return t_; }
  void setT(qreal t);

 signals:
  void sizeChanged();
  void colorChanged();
  void tChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  void followClock();
  /// Shows pose `t`; false when it is shown already.
  bool publish(qreal t);

  qreal side_ = 24;
  QColor color_;
  qreal t_ = 0;
  std::shared_ptr<EqualizerBarsPoseCell> pose_ = std::make_shared<EqualizerBarsPoseCell>(0.0);
  std::shared_ptr<EqualizerBarsSolo> solo_;  // in a window whose steps can be painted alone
};

}  // namespace qlm
