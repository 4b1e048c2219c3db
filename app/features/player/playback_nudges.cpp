/*
 * Calculates seek targets, volume steps and speed labels as pure functions.
 */
#include "features/player/playback_nudges.h"

#include <algorithm>

namespace qlm {

qint64 seekTargetMs(qint64 positionMs, qint64 durationMs, int seconds) {
  const qint64 target = positionMs + qint64(seconds) * 1000;
  // A negative duration is raised to 0, since std::clamp needs its upper bound not below the
  // lower; the target is then 0.
  return std::clamp<qint64>(target, 0, std::max<qint64>(durationMs, 0));
}

double nudgedVolume(double current, double delta) { return std::clamp(current + delta, 0.0, 100.0); }

QString formatSpeed(double speed) {
  QString text = QString::number(speed, 'f', 2);
  if (text.endsWith(u'0')) text.chop(1);
  return text + QChar(0x00D7);
}

}  // namespace qlm
