#pragma once
// A number of log lines per clock minute: the lines of one minute up to the limit carry their
// text, the one after them is a marker that says lines were left out, and the rest of that minute
// writes nothing. The count starts again at every change of the clock's minute.
//
// Not thread-safe: its owner locks.

#include <QtGlobal>

namespace qlm {

class MinuteBudget {
 public:
  enum class Verdict { write, marker, drop };

  explicit MinuteBudget(int limit) : limit_(limit) {}

  /// Counts one line of the clock minute `minute` (whole minutes since the epoch) and says what it
  /// may write.
  Verdict take(qint64 minute);

 private:
  int limit_;
  qint64 minute_ = -1;
  int count_ = 0;
};

}  // namespace qlm
