#pragma once
// The custom length of the sleep-timer sheet: whole hours and minutes picked on two wheels, from
// 0 h 0 min up to 5 h 59 min, starting at 0 h 10 min. A value off a wheel's end is held at that
// end. Start is offered only for a length above zero, and the timer then ends that many minutes
// after Start is pressed (see SleepTimerController::startMinutes).
//
// UI thread only; the sheet owns one.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace qlm {

class SleepCustomLength : public QObject {
  Q_OBJECT
  QML_ELEMENT
  /// The number of values on each wheel: 0 to hourCount - 1, 0 to minuteCount - 1.
  Q_PROPERTY(int hourCount READ hourCount CONSTANT)
  Q_PROPERTY(int minuteCount READ minuteCount CONSTANT)
  Q_PROPERTY(int hours READ hours WRITE setHours NOTIFY changed)
  Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY changed)
  Q_PROPERTY(int totalMinutes READ totalMinutes NOTIFY changed)
  Q_PROPERTY(bool canStart READ canStart NOTIFY changed)

 public:
  static constexpr int kHourCount = 6;
  static constexpr int kMinuteCount = 60;
  static constexpr int kInitialHours = 0;
  static constexpr int kInitialMinutes = 10;

  using QObject::QObject;

  int hourCount() const { return kHourCount; }
  int minuteCount() const { return kMinuteCount; }
  int hours() const { return hours_; }
  int minutes() const { return minutes_; }
  void setHours(int hours);
  void setMinutes(int minutes);
  int totalMinutes() const { return hours_ * 60 + minutes_; }
  bool canStart() const { return totalMinutes() > 0; }

  /// Back to the length every opening of the sheet starts with.
  Q_INVOKABLE void reset();

 signals:
  void changed();

 private:
  void set(int hours, int minutes);

  int hours_ = kInitialHours;
  int minutes_ = kInitialMinutes;
};

}  // namespace qlm
