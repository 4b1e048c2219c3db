/*
 * Draws the code into a square image at device resolution and paints that image centred on white,
 * so an ordinary repaint encodes nothing. The setters store a value, signal and ask for a repaint;
 * the encoding itself waits until paint finds a different text or pixel size.
 */
#include "features/import/phone_link/qr_code_view.h"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>

#include "core/utils/log_categories.h"
#include "features/import/phone_link/lib/qr_code.h"

namespace qlm {

QrCodeView::QrCodeView(QQuickItem* parent) : QQuickPaintedItem(parent) { setOpaquePainting(true); }

void QrCodeView::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  update();
}

void QrCodeView::setMargin(int margin) {
  if (margin == margin_) return;
  margin_ = margin;
  emit marginChanged();
  update();
}

void QrCodeView::paint(QPainter* painter) {
  const QRectF area = boundingRect();
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // Device pixels, not item units: a 220 by 300 item at ratio 1.5 gets a 330 pixel image, drawn
  // below with side 330 / 1.5 = 220.
  const int pixels = static_cast<int>(std::lround(std::min(area.width(), area.height()) * ratio));
  if (pixels <= 0) return;
  if (drawn_.width() != pixels || drawnText_ != text_) {
    // Noted before encoding, so a text that fails is not encoded and logged again at each repaint.
    drawnText_ = text_;
    drawn_ = QImage(pixels, pixels, QImage::Format_RGB32);
    drawn_.fill(Qt::white);
    if (!text_.isEmpty()) {
      try {
        drawn_ = drawQr(encodeQr(text_), pixels, static_cast<int>(std::lround(margin_ * ratio)));
      } catch (const std::exception& e) {
        qCWarning(lcPhone) << "phone: the invitation cannot be drawn as a QR code:" << e.what();
      }
    }
  }
  painter->fillRect(area, Qt::white);
  const qreal side = pixels / ratio;
  painter->drawImage(QRectF((area.width() - side) / 2, (area.height() - side) / 2, side, side), drawn_);
}

}  // namespace qlm
