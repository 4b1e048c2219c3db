#include "features/player/sleep_custom_length.h"

#include <algorithm>

namespace qlm {

void SleepCustomLength::setHours(int hours) { set(hours, minutes_); }
void SleepCustomLength::setMinutes(int minutes) { set(hours_, minutes); }
void SleepCustomLength::reset() { set(kInitialHours, kInitialMinutes); }

// A wheel reports -1 while it has no current value; it and anything past the ends are held there.
void SleepCustomLength::set(int hours, int minutes) {
  hours = std::clamp(hours, 0, kHourCount - 1);
  minutes = std::clamp(minutes, 0, kMinuteCount - 1);
  if (hours == hours_ && minutes == minutes_) return;
  hours_ = hours;
  minutes_ = minutes;
  emit changed();
}

}  // namespace qlm
