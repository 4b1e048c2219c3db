#pragma once
// The small steps that the player screens and the window's shortcuts share: seeking by whole
// seconds, changing the volume by a delta, and the display form of the playback speed.

#include <QString>
#include <QtGlobal>

namespace qlm {

/// position + seconds, clamped to 0 .. duration (milliseconds).
qint64 seekTargetMs(qint64 positionMs, qint64 durationMs, int seconds);
/// current + delta, clamped to 0 .. 100.
double nudgedVolume(double current, double delta);
/// Two decimals, one trailing "0" removed, then "×": 1.5×, 1.25×, 0.75×, 2.0×.
QString formatSpeed(double speed);

}  // namespace qlm
