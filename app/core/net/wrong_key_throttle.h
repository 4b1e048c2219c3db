#pragma once
// Slows down guessing of a server's key: after a few wrong keys from one address, each further
// wrong answer to that address is held back, longer with every try (up to a cap), so trying keys
// one after another takes far longer than the key lives. A right key from the address forgives
// it; an address silent for a quarter of an hour starts afresh. UI thread only.

#include <QHash>
#include <QHostAddress>

#include "core/utils/clock.h"

namespace qlm {

class WrongKeyThrottle {
 public:
  static constexpr int freeTries = 3;
  static constexpr qint64 firstDelayMs = 1000;
  static constexpr qint64 maxDelayMs = 16'000;
  static constexpr qint64 forgetAfterMs = 15 * 60 * 1000;

  explicit WrongKeyThrottle(const Clock& clock) : clock_(clock) {}

  /// Counts a wrong key from `address` and returns how long to hold its answer back.
  qint64 failed(const QHostAddress& address);
  void succeeded(const QHostAddress& address);

 private:
  struct Record {
    int failures = 0;
    qint64 lastAt = 0;
  };
  const Clock& clock_;
  QHash<QString, Record> records_;
};

}  // namespace qlm
