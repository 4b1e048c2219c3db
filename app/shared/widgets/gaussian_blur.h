#pragma once
// A Gaussian blur of an image on the CPU (three box passes per axis, which approximate it closely).
// The scene graph of Qt 6.4 has no large-radius blur, so covers are blurred here, once, and cached.

#include <QImage>

namespace qlm {

/// `image` blurred with standard deviation `sigma` (logical pixels of the image), edges clamped.
/// Returns the image unchanged for sigma <= 0. Safe on any thread.
QImage gaussianBlur(const QImage& image, double sigma);

}  // namespace qlm
