#include "features/library/track_list/list_rows.h"

#include <algorithm>
#include <cmath>

namespace qlm {

std::optional<double> scrollTargetForRow(const ListScroll& list, int index, bool onlyIfHidden) {
  if (list.height <= 0 || index < 0) return std::nullopt;
  const double top = list.originY + index * kRowPitch;
  const bool wholly = top >= list.contentY && top + kRowPitch <= list.contentY + list.height;
  if (onlyIfHidden && wholly) return std::nullopt;
  const double greatest = list.originY + std::max(0.0, list.contentHeight - list.height);
  return std::clamp(top - list.height / 3, list.originY, greatest);
}

int ListRows::rowAt(double y, double originY, int count) {
  const long nearest = std::lround((y - originY) / kRowPitch);
  return int(std::clamp(nearest, 0L, long(std::max(0, count - 1))));
}

QVariant ListRows::scrollTarget(int index, bool onlyIfHidden, double originY, double contentY, double height,
                                double contentHeight) {
  const auto target = scrollTargetForRow({originY, contentY, height, contentHeight}, index, onlyIfHidden);
  return target ? QVariant(*target) : QVariant();
}

}  // namespace qlm
