#pragma once
// How a line of text is drawn, as a reference: the ink of the text in a picture, and the same
// text drawn by itself in a given direction, so that a journey can tell whether the window shows a
// text as it is written.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace qlm::test {

/// Where the pixels of `picture` that stand out from `background` are.
QRect inkRect(const QImage& picture, QColor background);
/// The pixels of `picture` that stand out from `background`, as a mask cropped to where they are.
QImage inkOf(const QImage& picture, QColor background);
/// `text` in `font`, laid out by itself in that direction, dark on white.
QImage drawnByItself(const QString& text, const QFont& font, bool rightToLeft);
/// The share of `a`'s ink with no ink of `b` within a pixel of it (1 when `a` has none).
double unmatchedInk(const QImage& a, const QImage& b);

}  // namespace qlm::test
