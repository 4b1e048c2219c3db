#pragma once
// Display forms of durations, play counts and sizes. Pure functions, callable from any thread.

#include <QString>
#include <chrono>

namespace qlm {

/// "m:ss" below one hour, "h:mm:ss" from one hour; fractions of a second are dropped.
QString formatDuration(std::chrono::microseconds duration);
/// formatDuration of `ms` milliseconds.
QString formatDurationMs(qint64 ms);
/// formatDurationMs, with a leading "0" when that is four characters ("0:05" -> "00:05").
QString formatRowDuration(qint64 ms);
/// The count in decimal, padded with "0" to at least two digits.
QString formatPlayCount(qint64 count);
/// "1023 B", "1.5 KB", "100 KB", ... up to "TB": one decimal below 100, none from 100.
QString formatBytes(qint64 bytes);

}  // namespace qlm
