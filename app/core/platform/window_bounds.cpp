/*
 * Converts the window's rectangle to and from four decimal texts and tests it against the current
 * screens. Parsing checks only that the numbers are finite; whether the place is usable is left to
 * acceptWindowBounds.
 */
#include "core/platform/window_bounds.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qlm {
namespace {

constexpr double kMinVisibleWidth = 120;
constexpr double kTitleStrip = 40;
constexpr double kMinVisibleStrip = 20;

}  // namespace

QString shortestDecimal(double value) {
  // Qt's shortest round-trip representation ("1180", "100.5", "1e+21").
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // 1180 becomes "1180.0", while "100.5" and "1e+21" stay as they are, as do infinity and NaN.
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
    text += QStringLiteral(".0");
  return text;
}

std::optional<QRectF> parseWindowBounds(const std::optional<QStringList>& stored) {
  if (!stored || stored->size() != 4) return std::nullopt;
  double numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = stored->at(i).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(numbers[i])) return std::nullopt;
  }
  return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QStringList formatWindowBounds(const QRectF& bounds) {
  return {shortestDecimal(bounds.left()), shortestDecimal(bounds.top()), shortestDecimal(bounds.width()),
          shortestDecimal(bounds.height())};
}

std::optional<QRectF> acceptWindowBounds(const QRectF& bounds, const QList<QRectF>& screens) {
  if (screens.isEmpty()) return bounds;
  const double left = bounds.left(), top = bounds.top();
  for (const QRectF& screen : screens) {
    // An overlap is negative when the two lie apart. On a screen from 0 to 1920, a 1180 wide
    // window at left 1800 shows min(2980, 1920) - 1800 = 120 and just passes.
    const double visibleWidth =
        std::min(left + bounds.width(), screen.right()) - std::max(left, screen.left());
    const double visibleStrip = std::min(top + kTitleStrip, screen.bottom()) - std::max(top, screen.top());
    if (visibleWidth >= kMinVisibleWidth && visibleStrip >= kMinVisibleStrip) {
      return QRectF(left, top, std::min(bounds.width(), screen.width()),
                    std::min(bounds.height(), screen.height()));
    }
  }
  return std::nullopt;
}

}  // namespace qlm
