/*
 * Changes of spacing, mirroring, width or children only request a polish, so several changes
 * before a frame share one layout pass. That pass, updatePolish, groups the visible children into
 * rows, sizes and places them, and reports the height they need as the implicit height.
 */
#include "features/lyrics/centered_flow.h"

#include <algorithm>

namespace qlm {

CenteredFlow::CenteredFlow(QQuickItem* parent) : QQuickItem(parent) {}

void CenteredFlow::setSpacing(qreal spacing) {
  if (qFuzzyCompare(spacing, spacing_)) return;
  spacing_ = spacing;
  emit spacingChanged();
  polish();
}

void CenteredFlow::setMirrored(bool mirrored) {
  if (mirrored == mirrored_) return;
  mirrored_ = mirrored;
  emit mirroredChanged();
  polish();
}

// Only the implicit size is followed, because updatePolish sets the actual size itself and would
// otherwise answer its own work.
void CenteredFlow::watch(QQuickItem* child) {
  connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
  connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
  connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void CenteredFlow::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange) watch(data.item);
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
  QQuickItem::itemChange(change, data);
}

void CenteredFlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Height is ignored: rows depend on the width alone, and the layout's own implicit height may
  // change it.
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void CenteredFlow::updatePolish() {
  QList<QQuickItem*> items;
  for (QQuickItem* child : childItems())
    if (child->isVisible()) items.append(child);
  // Each row takes what fits; a child wider than the whole row stands alone and is cut to it.
  qreal y = 0;
  for (qsizetype start = 0; start < items.size();) {
    qsizetype end = start;
    qreal rowWidth = 0, rowHeight = 0;
    while (end < items.size()) {
      const qreal w = std::min(items[end]->implicitWidth(), width());
      const qreal needed = rowWidth + (end > start ? spacing_ : 0) + w;
      // A row's first child is taken without this test, so every pass advances. With width 100,
      // spacing 10 and children of 40, 40 and 30, the row grows to 40, then 90; 130 is too wide,
      // so the third child wraps.
      if (end > start && needed > width()) break;
      rowWidth = needed;
      rowHeight = std::max(rowHeight, items[end]->implicitHeight());
      ++end;
    }
    qreal x = (width() - rowWidth) / 2;
    for (qsizetype i = start; i < end; ++i) {
      QQuickItem* item = items[i];
      item->setSize({std::min(item->implicitWidth(), width()), item->implicitHeight()});
      // Mirroring reflects x within the width: a 40 wide item at x 5 of 100 goes to 55.
      item->setPosition({mirrored_ ? width() - x - item->width() : x, y + (rowHeight - item->height()) / 2});
      x += item->width() + spacing_;
    }
    y += rowHeight + spacing_;
    start = end;
  }
  // Every row added a spacing below itself, so the last one is taken off.
  setImplicitHeight(items.isEmpty() ? 0 : y - spacing_);
}

}  // namespace qlm
