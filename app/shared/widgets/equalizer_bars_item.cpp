#include "shared/widgets/equalizer_bars_item.h"

#include <private/qquickitem_p.h>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "core/theme/frame_at_once.h"

namespace qlm {

EqualizerBarsItem::EqualizerBarsItem(QQuickItem* parent) : PacedClock(parent) {
  setFlag(ItemHasContents);
  setStepsPerSecond(24);  // smooth enough for bars this small
  setSize({side_, side_});
  connect(this, &PacedClock::elapsedMsChanged, this, &EqualizerBarsItem::followClock);
}

EqualizerBarsItem::~EqualizerBarsItem() = default;

void EqualizerBarsItem::setSide(qreal side) {
  if (side == side_) return;
  side_ = side;
  setSize({side, side});
  update();
  emit sizeChanged();
}

void EqualizerBarsItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit colorChanged();
}

void EqualizerBarsItem::setT(qreal t) {
  if (publish(t))
    if (QQuickWindow* shown = window()) shown->update();
}

// A step changes nothing else, so its frame is drawn in the same pass of the event loop.
void EqualizerBarsItem::followClock() {
  if (publish(equalizerBarsPose(elapsedMs())))
    if (QQuickWindow* shown = window()) requestFrameAtOnce(*shown, solo_);
}

// The node moves the bars in the next frame; nothing of this item needs synchronising.
bool EqualizerBarsItem::publish(qreal t) {
  if (t == t_) return false;
  t_ = t;
  pose_->store(t, std::memory_order_relaxed);
  emit tChanged();
  return true;
}

QSGNode* EqualizerBarsItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<EqualizerBarsNode*>(old);
  if (!node) {
    QQuickWindow* shown = window();
    const bool software = shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    solo_ = software && soloFramesPossible(*shown) ? std::make_shared<EqualizerBarsSolo>(pose_) : nullptr;
    node = new EqualizerBarsNode(*QQuickItemPrivate::get(this)->sceneGraphContext(),
                                 software ? shown : nullptr, pose_, solo_);
  }
  node->setLook(side_, color_);
  return node;
}

}  // namespace qlm
