#pragma once
// Where the equalizer bars stand at each moment: the animation value that runs from 0 to 1 in
// 900 ms and back, and each of the five bars' rectangle in a square of a given side.

#include <QRectF>
#include <QtGlobal>

namespace qlm {

inline constexpr int kEqualizerBarCount = 5;

/// The animation value after `elapsedMs` of playing: 0 to 1 over 900 ms, back to 0 over the
/// next 900 ms, and again.
double equalizerBarsPose(qint64 elapsedMs);

/// Bar `index` (0 to 4) at animation value `t` in a square of side `side`: S / 9 wide, every
/// other ninth, standing on the bottom edge, between a quarter and the whole height.
QRectF equalizerBarRect(int index, double side, double t);

}  // namespace qlm
