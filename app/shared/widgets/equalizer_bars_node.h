#pragma once
// The scene-graph node of the equalizer bars, which moves its bars itself: before each frame
// (QSGNode::preprocess, on the render thread) it reads the animation value that the item last
// published and, when it changed, sets the five bars' places and heights. A step of the animation
// therefore dirties no item: the window does not re-send hover events down the item tree, the
// QML scene is not synchronised, and only the bars' own rectangles are repainted.
//
// Under the software renderer the five bars are one painting node (EqualizerBarsPainter). Under
// the others each bar is Qt Quick's own rounded-rectangle node under a translation, just as a
// Rectangle item is drawn; either way the bars look exactly like rectangles of that size and radius.

#include <QColor>
#include <QSGTransformNode>
#include <array>
#include <atomic>
#include <memory>

#include "shared/widgets/equalizer_bar_geometry.h"
#include "shared/widgets/equalizer_bars_painter.h"

class QSGContext;
class QSGInternalRectangleNode;
class QQuickWindow;

namespace qlm {

class EqualizerBarsSolo;

/// The animation value shared by the item (GUI thread, writes) and its node (render thread, reads).
using EqualizerBarsPoseCell = std::atomic<double>;

// A transform node (that never moves) rather than a plain one: the software renderer keeps the
// combined transform of transform nodes only, and takes it from the parent when a bar moves.
class EqualizerBarsNode : public QSGTransformNode {
 public:
  /// `softwareWindow`: the window when the software renderer draws it, else null; `solo` (may be
  /// null): the steps that may repaint the bars alone, in such a window.
  EqualizerBarsNode(QSGContext& context, QQuickWindow* softwareWindow,
                    std::shared_ptr<const EqualizerBarsPoseCell> pose,
                    std::shared_ptr<EqualizerBarsSolo> solo = nullptr);

  /// While the item is synchronised (GUI thread blocked): the square's side and the bars' colour.
  void setLook(double side, const QColor& color);

  void preprocess() override;

 private:
  void layOut(double t);

  struct Bar {
    QSGTransformNode* place;  // owned by this node's tree
    QSGInternalRectangleNode* shape;
  };
  std::array<Bar, kEqualizerBarCount> bars_{};  // unused when painted
  EqualizerBarsPainter* painter_ = nullptr;     // owned by this node's tree
  std::shared_ptr<const EqualizerBarsPoseCell> pose_;
  double side_ = 0;
  QColor color_;
  double shownT_ = -1;  // never a pose: the first preprocess lays the bars out
};

}  // namespace qlm
