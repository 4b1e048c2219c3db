#include "core/net/wrong_key_throttle.h"

#include <algorithm>

namespace qlm {

qint64 WrongKeyThrottle::failed(const QHostAddress& address) {
  const qint64 now = clock_.monotonicMs();
  // Forget addresses that stopped trying, so the table cannot grow without bound.
  records_.removeIf([now](const auto& it) { return now - it.value().lastAt > forgetAfterMs; });
  Record& record = records_[address.toString()];
  record.lastAt = now;
  ++record.failures;
  if (record.failures <= freeTries) return 0;
  const int doublings = std::min(record.failures - freeTries - 1, 4);
  return std::min(firstDelayMs << doublings, maxDelayMs);
}

void WrongKeyThrottle::succeeded(const QHostAddress& address) { records_.remove(address.toString()); }

}  // namespace qlm
