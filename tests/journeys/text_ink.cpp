/*
 * Turns pictures of text into one-bit masks that can be compared wherever the text stood. `inkOf`
 * crops a picture to the box `inkRect` finds, and `unmatchedInk` lays two such masks corner to
 * corner, while `drawnByItself` supplies the reference picture.
 */
#include "text_ink.h"

#include <QPainter>
#include <QTextLayout>

namespace qlm::test {
namespace {

bool standsOut(QRgb pixel, QColor background) {
  // The three channel differences add up to at most 765. On white, a grey of 188 counts (3 × 67 =
  // 201) and one of 189 does not (198), so faint edge smoothing drops out.
  return qAbs(qRed(pixel) - background.red()) + qAbs(qGreen(pixel) - background.green()) +
             qAbs(qBlue(pixel) - background.blue()) >
         200;
}

}  // namespace

QRect inkRect(const QImage& picture, QColor background) {
  QRect ink;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (standsOut(picture.pixel(x, y), background)) ink |= QRect(x, y, 1, 1);
  return ink;
}

QImage inkOf(const QImage& picture, QColor background) {
  const QRect ink = inkRect(picture, background);
  // Without ink the box is empty; the mask is then one blank pixel, still a valid image.
  QImage mask(ink.size().expandedTo({1, 1}), QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < ink.height(); ++y)
    for (int x = 0; x < ink.width(); ++x)
      if (standsOut(picture.pixel(ink.x() + x, ink.y() + y), background)) mask.setPixel(x, y, 1);
  return mask;
}

QImage drawnByItself(const QString& text, const QFont& font, bool rightToLeft) {
  QImage picture(1000, 3 * QFontMetrics(font).height(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.beginLayout();
  // Only one line is laid out, so text wider than 980 pixels loses its remainder.
  layout.createLine().setLineWidth(picture.width() - 20);
  layout.endLayout();
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  layout.draw(&painter, QPointF(10, QFontMetrics(font).height()));
  return picture;
}

double unmatchedInk(const QImage& a, const QImage& b) {
  int ink = 0, unmatched = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixelIndex(x, y) == 0) continue;
      ++ink;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = b.valid(x + dx, y + dy) && b.pixelIndex(x + dx, y + dy) == 1;
      unmatched += near ? 0 : 1;
    }
  }
  // One-sided: extra ink in `b` goes unnoticed unless the masks are also compared the other way
  // round. With 40 ink pixels, 10 of them unmatched, the result is 0.25.
  return ink == 0 ? 1 : double(unmatched) / ink;
}

}  // namespace qlm::test
