#include "shared/widgets/follow_current_row.h"

#include <QQuickItem>
#include <algorithm>

namespace qlm {

namespace {

double clampToBounds(const ListScroll& list, double contentY) {
  const double least = list.originY - list.topMargin;
  const double greatest =
      std::max(least, list.originY + list.contentHeight + list.bottomMargin - list.height);
  return std::clamp(contentY, least, greatest);
}

}  // namespace

std::optional<double> scrollTargetForRow(const ListScroll& list, int index, double pitch,
                                         RowPlacement placement, bool onlyIfHidden) {
  if (list.height <= 0 || index < 0) return std::nullopt;
  const double top = list.originY + index * pitch;
  const bool wholly = top >= list.contentY && top + pitch <= list.contentY + list.height;
  if (onlyIfHidden && wholly) return std::nullopt;
  const double above = placement.viewportShare * list.height + list.topMargin + placement.rowsAbove * pitch;
  return clampToBounds(list, top - above);
}

double scrollWithinBounds(const ListScroll& list) { return clampToBounds(list, list.contentY); }

namespace {

// The top of the first row, from the row in the middle of the viewport (or, where none stands
// there, the first row, which a list that short has made); the view's origin while it has none.
double firstRowTop(QQuickItem& list, double pitch, double contentY) {
  int shown = -1;
  QMetaObject::invokeMethod(&list, "indexAt", Q_RETURN_ARG(int, shown), Q_ARG(qreal, list.width() / 2),
                            Q_ARG(qreal, contentY + list.height() / 2));
  shown = std::max(shown, 0);
  QQuickItem* row = nullptr;
  QMetaObject::invokeMethod(&list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, shown));
  return row ? row->y() - shown * pitch : list.property("originY").toDouble();
}

}  // namespace

ListScroll rowListScroll(QQuickItem& list, double pitch) {
  const double contentY = list.property("contentY").toDouble();
  return {.originY = firstRowTop(list, pitch, contentY),
          .contentY = contentY,
          .height = list.height(),
          .contentHeight = list.property("count").toInt() * pitch,
          .topMargin = list.property("topMargin").toDouble(),
          .bottomMargin = list.property("bottomMargin").toDouble()};
}

// The view takes in its model's changes at its next layout; until then its rows stand where they
// stood, so each reading of its geometry first makes it lay them out.
QVariant RowScroll::asRow(QQuickItem* list, int index, double pitch, int rowsAbove) {
  if (!list || pitch <= 0) return {};
  QMetaObject::invokeMethod(list, "forceLayout");
  const auto target =
      scrollTargetForRow(rowListScroll(*list, pitch), index, pitch, {.rowsAbove = rowsAbove}, false);
  return target ? QVariant(*target) : QVariant();
}

QVariant RowScroll::withinBounds(QQuickItem* list, double pitch) {
  if (!list || pitch <= 0 || list->height() <= 0) return {};
  QMetaObject::invokeMethod(list, "forceLayout");
  return scrollWithinBounds(rowListScroll(*list, pitch));
}

}  // namespace qlm
