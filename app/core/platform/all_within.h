#pragma once
// Waiting for several operations together with a time limit, for the exit sequence.

#include <stdexcept>
#include <vector>

#include "core/utils/task.h"

namespace qlm {

class Clock;

/// Thrown by allWithin when its time limit passed first.
class TimeLimitPassed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Runs the tasks together and completes when every one has finished, or once `limitMs` have
/// passed on `clock`, whichever comes first. Throws TimeLimitPassed when the limit came first,
/// else a std::runtime_error with the first failure's text when one failed. Operations still
/// running at the limit go on by themselves.
Task<> allWithin(std::vector<Task<>> tasks, Clock& clock, qint64 limitMs);

}  // namespace qlm
