#pragma once
// The rules of the equalizer's band faders: a vertical travel 12.5 px inside each end, +12 dB at
// the top and -12 dB at the bottom, gains on a 0.5 dB grid. QML reads them through the singleton
// FaderMath.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace qlm {

class FaderMath : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static constexpr double kMargin = 12.5;
  static constexpr double kLimit = 12;
  static constexpr double kStep = 0.5;

  using QObject::QObject;

  /// `gain` held to -12..12 dB and rounded to the nearest 0.5 dB.
  Q_INVOKABLE static double snap(double gain);
  /// The snapped gain under a pointer at `y` in a fader `height` high.
  Q_INVOKABLE static double gainAt(double y, double height);
  /// The centre of the cap for `gain`.
  Q_INVOKABLE static double capY(double gain, double height);
  /// The gain one step up (+1) or down (-1), held to the range.
  Q_INVOKABLE static double nudged(double gain, int direction) { return snap(gain + direction * kStep); }
  /// "0.0", "-3.5", "12.0".
  Q_INVOKABLE static QString gainText(double gain);
};

}  // namespace qlm
