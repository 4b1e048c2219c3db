#pragma once
// The display forms of the sleep timer: its countdown and the labels of its preset lengths.

#include <QString>
#include <chrono>

namespace qlm {

/// mm:ss below one hour ("09:05"), hh:mm:ss from one hour on ("01:30:00", "100:00:00"); each part
/// has at least two digits. Whole seconds, truncated.
QString formatCountdown(std::chrono::milliseconds duration);

/// "15 min", "1 hr", "1 hr, 30 min", translated.
QString formatSleepChoice(int minutes);

}  // namespace qlm
