/*
 * Counts calls per minute: with a limit of 2, four calls give write, write, marker, drop.
 */
#include "core/diagnostics/minute_budget.h"

namespace qlm {

MinuteBudget::Verdict MinuteBudget::take(qint64 minute) {
  if (minute != minute_) {
    minute_ = minute;
    count_ = 0;
  }
  ++count_;
  if (count_ <= limit_) return Verdict::write;
  return count_ == limit_ + 1 ? Verdict::marker : Verdict::drop;
}

}  // namespace qlm
