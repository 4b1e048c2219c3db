/*
 * Turns positions into rows and back using the fixed row pitch, for QML to call.
 */
#include "features/library/track_list/list_rows.h"

#include <algorithm>
#include <cmath>

namespace qlm {

int ListRows::rowAt(double y, double originY, int count) {
  // With originY 0, y = 100 is 1.55 pitches down and gives row 2. An empty list gives row 0, so
  // callers must check the count.
  const long nearest = std::lround((y - originY) / kRowPitch);
  return int(std::clamp(nearest, 0L, long(std::max(0, count - 1))));
}

bool ListRows::inSight(double top, double height, double viewTop, double viewHeight) {
  return top < viewTop + viewHeight && top + height > viewTop;
}

QVariant ListRows::scrollTarget(int index, bool onlyIfHidden, double originY, double contentY, double height,
                                double contentHeight) {
  const auto target = scrollTargetForRow({originY, contentY, height, contentHeight}, index, onlyIfHidden);
  return target ? QVariant(*target) : QVariant();
}

}  // namespace qlm
