/*
 * Turns text into a grid of dark and light modules with libqrencode, and paints such a grid into a
 * square image. The modules are copied out of the library's object, so a QrCode stays valid after
 * that object is freed.
 */
#include "features/import/phone_link/lib/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

#include <QPainter>

namespace qlm {

namespace {

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QrCode encodeQr(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const std::unique_ptr<QRcode, QrFree> encoded(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_L));
  if (!encoded) throw std::runtime_error("the text does not fit in a QR code");
  QrCode code;
  code.size = encoded->width;
  code.dark.resize(static_cast<size_t>(code.size) * code.size);
  // Bit 0 of a libqrencode byte is the colour, 1 for dark; the other bits describe the module's
  // role.
  for (size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (encoded->data[i] & 1) != 0;
  return code;
}

QImage drawQr(const QrCode& code, int pixels, int margin) {
  QImage image(pixels, pixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  const int room = pixels - 2 * margin;
  if (code.size == 0 || room < code.size) return image;
  const int module = room / code.size;
  // With pixels 200, margin 10 and size 25: room is 180, module 7, and the 5 pixels left over give
  // offset 12.
  const int offset = margin + (room - module * code.size) / 2;
  QPainter painter(&image);
  for (int y = 0; y < code.size; ++y)
    for (int x = 0; x < code.size; ++x)
      if (code.isDark(x, y))
        painter.fillRect(offset + x * module, offset + y * module, module, module, Qt::black);
  return image;
}

}  // namespace qlm
