#pragma once
// The rules of QlmSlider: snapping, keyboard and wheel nudges, and the mapping between values and
// positions (mirrored in right-to-left layouts). QML reads them through the singleton SliderMath.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace qlm {

class SliderMath : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  /// `value` clamped to min..max and, when step > 0, rounded to the nearest step from min
  /// (halves away from zero), then clamped again.
  Q_INVOKABLE static double snap(double value, double min, double max, double step);
  /// The key step: `step` when above 0, else a twentieth of the range.
  Q_INVOKABLE static double keyStep(double min, double max, double step);
  /// The value after one nudge in `direction` (+1 or -1).
  Q_INVOKABLE static double nudged(double value, double min, double max, double step, int direction);
  /// The nudge direction of an arrow key: +1, -1, or 0 for other keys. Right is +1 left to right,
  /// left is +1 right to left.
  Q_INVOKABLE static int arrowDirection(int key, bool rtl);
  /// The nudge direction of a wheel turn: down (delta above 0 in Qt's sign: angleDelta.y < 0) is -1.
  Q_INVOKABLE static int wheelDirection(int angleDeltaY);
  /// The centre of the thumb (or a marker) for `value`, from the left edge.
  Q_INVOKABLE static double positionOf(double value, double min, double max, double width, double thumb,
                                       bool rtl);
  /// The snapped value under a pointer at x.
  Q_INVOKABLE static double valueAt(double x, double min, double max, double step, double width, double thumb,
                                    bool rtl);
};

}  // namespace qlm
