#pragma once
// The saved place of the main window, preference "window_bounds": four texts, left, top, width
// and height in the window system's coordinates, each the shortest decimal that reads back to the
// same number, whole numbers with ".0" ("1180.0"). And the rule that decides whether a saved place
// still fits the screens that are there now.

#include <QList>
#include <QRectF>
#include <QStringList>
#include <optional>

namespace qlm {

/// The saved rectangle; none when the value is absent, has not exactly four entries, or one of
/// them is not a number.
std::optional<QRectF> parseWindowBounds(const std::optional<QStringList>& stored);

/// The stored form of a rectangle.
QStringList formatWindowBounds(const QRectF& bounds);

/// The shortest decimal text of `value` that reads back to it, with ".0" for whole numbers.
QString shortestDecimal(double value);

/// The acceptance rule. With no screens the rectangle is accepted as it is. Otherwise the first
/// screen (visible area) on which at least 120 units of the window's width and 20 units of its
/// top 40-unit strip (where its title bar is) lie accepts it: the position is kept and the size
/// cut to that screen's visible size. None when no screen accepts it.
std::optional<QRectF> acceptWindowBounds(const QRectF& bounds, const QList<QRectF>& screens);

}  // namespace qlm
