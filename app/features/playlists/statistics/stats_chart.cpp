/*
 * Paints the whole chart anew on each call, keeping nothing computed between paints. The largest
 * value fixes the axis through niceAxis, and both the grid and the points are scaled by that axis,
 * so they agree. The grid goes first, then the fill, the curve and the bucket labels, so later
 * parts lie over earlier ones. A change of any property raises appearanceChanged, which schedules
 * the next paint.
 */
#include "features/playlists/statistics/stats_chart.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "features/playlists/statistics/stats_format.h"

namespace qlm {

namespace {

constexpr qreal kTop = 6;
constexpr qreal kAxisWidth = 38;
constexpr qreal kLabelRow = 18;

}  // namespace

StatsChart::StatsChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &StatsChart::appearanceChanged, this, [this] { update(); });
}

void StatsChart::paint(QPainter* painter) {
  const qreal w = width();
  const qreal bottom = height() - kLabelRow;
  const qreal plotWidth = w - kAxisWidth;
  const qreal plotHeight = bottom - kTop;
  const int n = int(series_.size());
  if (plotWidth <= 0 || plotHeight <= 0 || n == 0) return;

  std::vector<double> values(n);
  double largest = 0;
  for (int i = 0; i < n; ++i) {
    values[i] = series_[i].toDouble();
    largest = std::max(largest, values[i]);
  }
  const NiceAxis axis = niceAxis(largest);
  const std::optional<StatsUnit> unit = unit_ < 0 ? std::nullopt : std::optional(StatsUnit(unit_));

  QFont font;
  if (!fontFamily_.isEmpty()) font.setFamily(fontFamily_);
  font.setPixelSize(std::max(1, qRound(11 * textScale_)));
  painter->setFont(font);
  const QFontMetricsF metrics(font);

  // The grid with its labels beside the plot area.
  for (double v = 0; v <= axis.top + axis.step / 2; v += axis.step) {
    // The half step of slack in the loop's bound keeps rounding in the repeated additions from
    // losing the top line.
    const qreal y = bottom - v / axis.top * plotHeight;
    painter->setPen(QPen(gridColor_, 0.5));
    painter->drawLine(QPointF(0, y), QPointF(plotWidth, y));
    painter->setPen(textColor_);
    const QString label = axisLabel(unit, v);
    painter->drawText(QPointF(plotWidth + 6, y + (metrics.ascent() - metrics.descent()) / 2), label);
  }

  std::vector<QPointF> points(n);
  for (int i = 0; i < n; ++i) {
    const double f = std::clamp(values[i] / axis.top, 0.0, 1.0);
    // Each point stands in the middle of its bucket: 24 buckets over 240 pixels put the first at x
    // = 5.
    points[i] = QPointF(plotWidth / n * (i + 0.5), bottom - f * plotHeight);
  }
  const auto at = [&points, n](int i) { return points[std::clamp(i, 0, n - 1)]; };
  QPainterPath line(points[0]);
  for (int i = 0; i + 1 < n; ++i) {
    // The slope at a point is half the step between its neighbours, and a control point lies a
    // third of that away, hence 6. at() repeats the end points where a neighbour is absent.
    QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) / 6;
    QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) / 6;
    // Next to a steep change the curve would otherwise swing below the zero line or above the
    // plot.
    c1.setY(std::clamp(c1.y(), kTop, bottom));
    c2.setY(std::clamp(c2.y(), kTop, bottom));
    line.cubicTo(c1, c2, at(i + 1));
  }

  QPainterPath fill = line;
  fill.lineTo(points[n - 1].x(), bottom);
  fill.lineTo(points[0].x(), bottom);
  fill.closeSubpath();
  QLinearGradient gradient(0, kTop, 0, bottom);
  QColor strong = lineColor_;
  strong.setAlphaF(0.35);
  QColor clear = lineColor_;
  clear.setAlphaF(0);
  gradient.setColorAt(0, strong);
  gradient.setColorAt(1, clear);
  painter->fillPath(fill, gradient);

  QPen stroke(lineColor_, 2.5);
  stroke.setCapStyle(Qt::RoundCap);
  stroke.setJoinStyle(Qt::RoundJoin);
  painter->strokePath(line, stroke);

  painter->setPen(textColor_);
  for (int i = 0; i < n && i < labels_.size(); ++i) {
    if (labels_[i].isEmpty()) continue;
    const qreal labelWidth = metrics.horizontalAdvance(labels_[i]);
    // The inner max keeps the upper bound at 0 or more when a label is wider than the plot, as
    // std::clamp needs ordered bounds.
    const qreal left = std::clamp(points[i].x() - labelWidth / 2, 0.0, std::max(0.0, plotWidth - labelWidth));
    painter->drawText(QPointF(left, bottom + 4 + metrics.ascent()), labels_[i]);
  }
}

}  // namespace qlm
