/*
 * Blurs by running three box passes, each horizontally from a into b and then vertically back into
 * a, so the result of every pass ends in a.
 */
#include "shared/widgets/gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qlm {

namespace {

// Box sizes for three passes whose sum approximates a Gaussian of `sigma` (W. Jarosz).
std::array<int, 3> boxRadii(double sigma) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  // Box widths are odd so that each has a centre pixel. For sigma 2, ideal is about 4.12, lower
  // becomes 3 and upper 5; m rounds to 2, giving radii 1, 1 and 2.
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m =
      std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
  std::array<int, 3> radii{};
  for (int i = 0; i < 3; ++i) radii[i] = ((i < m ? lower : upper) - 1) / 2;
  return radii;
}

// One box pass along a line of `count` pixels of 4 channels, `stride` pixels apart.
void boxLine(const uint8_t* in, uint8_t* out, int count, int stride, int radius) {
  const int span = 2 * radius + 1;
  for (int c = 0; c < 4; ++c) {
    // Positions past the ends repeat the edge pixel, so every window holds span samples.
    auto at = [&](int i) { return int(in[std::clamp(i, 0, count - 1) * stride * 4 + c]); };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
      out[i * stride * 4 + c] = uint8_t((sum + span / 2) / span);
      // The running sum drops the leftmost sample and adds the next one, which needs unmodified
      // input: in and out must be different buffers.
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

}  // namespace

QImage gaussianBlur(const QImage& image, double sigma) {
  if (sigma <= 0 || image.isNull()) return image;
  // Premultiplied channels keep the colour of transparent pixels from bleeding into their
  // neighbours.
  QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage b(a.size(), a.format());
  const int w = a.width(), h = a.height();
  for (int radius : boxRadii(sigma)) {
    if (radius <= 0) continue;
    for (int y = 0; y < h; ++y) boxLine(a.constScanLine(y), b.scanLine(y), w, 1, radius);
    const int stride = int(b.bytesPerLine() / 4);
    for (int x = 0; x < w; ++x) boxLine(b.constBits() + x * 4, a.bits() + x * 4, h, stride, radius);
  }
  return a;
}

}  // namespace qlm
