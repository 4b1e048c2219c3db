#include "core/theme/item_in_sight.h"

#include <private/qquickitem_p.h>
#include <QQuickWindow>

namespace qlm {
namespace {

constexpr QQuickItemPrivate::ChangeTypes kWatched =
    QQuickItemPrivate::Geometry | QQuickItemPrivate::Parent | QQuickItemPrivate::Destroyed;

}  // namespace

ItemInSight::ItemInSight(QQuickItem& item, std::function<void()> changed)
    : item_(item), changed_(std::move(changed)) {}

ItemInSight::~ItemInSight() { unwatchChain(); }

bool ItemInSight::inSight() const {
  const QQuickWindow* window = item_.window();
  if (!window) return false;
  // An item of no size (a clock that drives its parent's animation) is in sight where it stands.
  const QRectF own = item_.mapRectToScene(item_.boundingRect());
  const bool point = own.isEmpty();
  QRectF seen = own;
  for (const QQuickItem* ancestor = item_.parentItem(); ancestor; ancestor = ancestor->parentItem()) {
    if (!ancestor->clip()) continue;
    const QRectF clip = ancestor->mapRectToScene(ancestor->clipRect());
    if (point && !clip.contains(own.topLeft())) return false;
    seen &= clip;
  }
  const QRectF screen(QPointF(0, 0), window->size());
  return point ? screen.contains(own.topLeft()) : !(seen & screen).isEmpty();
}

void ItemInSight::watch(bool on) {
  if (on == !watched_.isEmpty()) return;
  if (on)
    watchChain();
  else
    unwatchChain();
}

void ItemInSight::watchChain() {
  for (QQuickItem* link = &item_; link; link = link->parentItem()) {
    QQuickItemPrivate::get(link)->addItemChangeListener(this, kWatched);
    watched_ << link;
  }
}

void ItemInSight::unwatchChain() {
  for (const QPointer<QQuickItem>& link : std::as_const(watched_))
    if (link) QQuickItemPrivate::get(link)->removeItemChangeListener(this, kWatched);
  watched_.clear();
}

void ItemInSight::itemGeometryChanged(QQuickItem*, QQuickGeometryChange, const QRectF&) {
  if (!watched_.isEmpty()) changed_();  // else a call from a list copied before the watch ended
}

// Another parent anywhere along the chain: the ancestors are others from there up.
void ItemInSight::itemParentChanged(QQuickItem*, QQuickItem*) {
  if (watched_.isEmpty()) return;
  unwatchChain();
  watchChain();
  changed_();
}

// The item goes with its listeners; only the chain forgets it.
void ItemInSight::itemDestroyed(QQuickItem* item) { watched_.removeAll(item); }

}  // namespace qlm
