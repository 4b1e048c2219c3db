#pragma once
// The time source of animations that run for as long as something plays (the equalizer bars,
// the marquee): a clock that advances in steps at the rate the animation's look needs, never at
// the display's rate, and stands still while nobody can see it.
//
// A Qt Quick animation keeps the scene graph rendering at the display's rate, and under OpenGL
// every one of those frames redraws the whole window. PacedClock steps with a timer instead:
// each step changes `elapsedMs`, the animation's bindings move what they move, and only then is
// a frame drawn. Steps fall on one grid of the monotonic clock for each rate, so several clocks
// at one rate step together and share their frames.
//
// It stands still (elapsedMs frozen, no timer) while `running` is false, while the item is not
// visible, while it lies out of sight (outside the window or clipped away by an ancestor, such as
// a list's row kept beyond its edge: ItemInSight), and while its window cannot be seen (hidden,
// minimised or covered: WindowOnScreen).
// Time comes from the container's Clock, so tests drive it with a fake one.
//
//   PacedClock { id: clock; running: bars.playing; stepsPerSecond: 30 }
//   readonly property real t: clock.elapsedMs % 900 / 900

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <memory>

#include "core/utils/clock.h"

namespace qlm {

class ItemInSight;
class WindowOnScreen;

class PacedClock : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  /// 1 to 60.
  Q_PROPERTY(int stepsPerSecond READ stepsPerSecond WRITE setStepsPerSecond NOTIFY stepsPerSecondChanged)
  /// Milliseconds the clock has advanced, as of its last step.
  Q_PROPERTY(qint64 elapsedMs READ elapsedMs NOTIFY elapsedMsChanged)
  /// Running, visible and on screen: the clock steps.
  Q_PROPERTY(bool stepping READ stepping NOTIFY steppingChanged)

 public:
  explicit PacedClock(QQuickItem* parent = nullptr);
  ~PacedClock() override;

  bool running() const { return running_; }
  void setRunning(bool running);
  int stepsPerSecond() const { return stepsPerSecond_; }
  void setStepsPerSecond(int steps);
  qint64 elapsedMs() const { return elapsedMs_; }
  bool stepping() const { return stepping_; }

  /// Back to 0 (an animation starting afresh); a stepping clock goes on from there.
  Q_INVOKABLE void reset();

 signals:
  void runningChanged();
  void stepsPerSecondChanged();
  void elapsedMsChanged();
  void steppingChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void watchWindow(QQuickWindow* window);
  void reconsider();
  void scheduleStep();
  void step();
  Clock& clock();

  bool running_ = false;
  int stepsPerSecond_ = 30;
  qint64 elapsedMs_ = 0;
  qint64 lastStepAt_ = 0;  // monotonic ms of the last step or start
  bool stepping_ = false;
  std::unique_ptr<ClockTimer> timer_;
  QPointer<WindowOnScreen> window_;
  std::unique_ptr<ItemInSight> sight_;  // watches only while it could step, so idle clocks watch nothing
  QMetaObject::Connection windowConnection_;
  std::shared_ptr<Clock> clock_;
};

}  // namespace qlm
