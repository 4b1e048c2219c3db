#pragma once
// Whether any part of an item lies where its window shows it: inside the window and inside every
// ancestor that clips (a list's row kept beyond its edge for reuse is not). It follows the item
// and each of its ancestors as they move, resize or are given another parent, and calls `changed`
// whenever that may have changed what `inSight` answers, from `watch(true)` until `watch(false)`. An item of
// no size is in sight where it stands. Visibility, opacity and the window being on screen are the owner's to
// check. Qt calls listeners from a copy of an item's list, so the watcher outlives every watch: it is
// switched off, never deleted, from within a change. UI thread only.

#include <private/qquickitemchangelistener_p.h>
#include <QPointer>
#include <QQuickItem>
#include <functional>

namespace qlm {

class ItemInSight : public QQuickItemChangeListener {
 public:
  ItemInSight(QQuickItem& item, std::function<void()> changed);
  ~ItemInSight() override;
  ItemInSight(const ItemInSight&) = delete;
  ItemInSight& operator=(const ItemInSight&) = delete;

  /// Follows the chain (true) or nothing (false).
  void watch(bool on);
  bool inSight() const;

 private:
  void itemGeometryChanged(QQuickItem*, QQuickGeometryChange, const QRectF&) override;
  void itemParentChanged(QQuickItem*, QQuickItem*) override;
  void itemDestroyed(QQuickItem* item) override;
  void watchChain();
  void unwatchChain();

  QQuickItem& item_;
  std::function<void()> changed_;
  QList<QPointer<QQuickItem>> watched_;  // the item and its ancestors, up to the window's root
};

}  // namespace qlm
