#include "shared/widgets/focus_return.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace qlm {

namespace {

// The route whose content holds `item`, or null: RoutePopup's content item names it `qlmRoute`.
QObject* routeHolding(QQuickItem* item) {
  for (QQuickItem* at = item; at; at = at->parentItem())
    if (auto* route = at->property("qlmRoute").value<QObject*>()) return route;
  return nullptr;
}

// The item that has the keyboard focus in the window, or will have it once the window is active
// again (while a system dialog is up, the window holds no active focus but keeps its focus chain).
QQuickItem* focusedIn(QQuickWindow* window) {
  if (QQuickItem* active = window->activeFocusItem(); active && active != window->contentItem())
    return active;
  QQuickItem* item = window->contentItem();
  while (item && item->isFocusScope() && item->scopedFocusItem()) item = item->scopedFocusItem();
  return item;
}

}  // namespace

void FocusReturn::remember(QQuickItem* overlay) {
  item_ = overlay && overlay->window() ? focusedIn(overlay->window()) : nullptr;
}

void FocusReturn::giveBack() {
  if (!item_ || !item_->window() || !item_->isVisible() || !item_->isEnabled()) return;
  QQuickItem* focused = focusedIn(item_->window());
  if (focused == item_) return;
  if (focused && focused->isVisible()) {
    QObject* holder = routeHolding(focused);
    if (holder && holder != routeHolding(item_)) return;  // a route opened since holds the keyboard
  }
  item_->forceActiveFocus(Qt::PopupFocusReason);
}

}  // namespace qlm
