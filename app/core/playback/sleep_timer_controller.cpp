#include "core/playback/sleep_timer_controller.h"

#include <algorithm>

#include "core/playback/sleep_timer_format.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"

namespace qlm {

using namespace std::chrono;

SleepTimerController::SleepTimerController(Clock& timers, const BootClock& instants,
                                           AudioPlayerService& player)
    : timers_(timers), instants_(instants), player_(player) {}

SleepTimerController::~SleepTimerController() = default;

void SleepTimerController::start(milliseconds duration) {
  const bool wasRunning = running();
  endMs_ = instants_.sinceBootMs() + std::max<qint64>(0, duration.count());
  scheduleCheck();
  if (!wasRunning) emit runningChanged();
  emit remainingChanged();
}

void SleepTimerController::cancel() {
  check_.reset();
  if (!running()) return;
  endMs_.reset();
  emit runningChanged();
  emit remainingChanged();
}

void SleepTimerController::checkNow() {
  if (!running()) return;
  if (remaining() > 0ms) {
    scheduleCheck();
    emit remainingChanged();
    return;
  }
  cancel();
  if (player_.isPlaying())
    runInBackground(player_.pause(), lcAudio, QStringLiteral("pause at the sleep timer's end"));
}

milliseconds SleepTimerController::remaining() const {
  if (!endMs_) return 0ms;
  return milliseconds(std::max<qint64>(0, *endMs_ - instants_.sinceBootMs()));
}

QString SleepTimerController::countdown() const {
  // The whole seconds still to come after the one under way: a 45-minute timer reads 44:59 from
  // its start, and each check, on a whole second before the end or a little after it, steps it
  // down by one. The last second reads 00:00.
  const qint64 ms = remaining().count();
  return formatCountdown(seconds(std::max<qint64>(0, ms - 1) / 1000));
}

void SleepTimerController::scheduleCheck() {
  const qint64 left = remaining().count();
  const qint64 toNextSecond = left % 1000 == 0 ? 1000 : left % 1000;
  check_ = timers_.startTimer(left == 0 ? 0 : toNextSecond, [this] { checkNow(); });
}

}  // namespace qlm
