#pragma once
// QR codes of the invitations that phones scan (phone link's and phone share's), through
// libqrencode: error correction level L, the smallest version that holds the text.

#include <QImage>
#include <QString>
#include <vector>

namespace qlm {

struct QrCode {
  int size = 0;            ///< modules per side
  std::vector<bool> dark;  ///< row by row
  bool isDark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
};

/// The code of `text` (as UTF-8 bytes). Throws std::runtime_error when it cannot be encoded.
QrCode encodeQr(const QString& text);

/// The code drawn `pixels` square: dark square modules on white, inside a white quiet margin of
/// `margin` pixels. Modules are whole pixels, centred, so the code stays sharp for a scanner.
QImage drawQr(const QrCode& code, int pixels, int margin);

}  // namespace qlm
