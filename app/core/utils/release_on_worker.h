#pragma once
// Letting go of large values on a worker thread: freeing a list of 100 000 tracks or paths takes
// milliseconds, which the UI thread must not spend where it holds the last reference. The values
// are moved into a job of the global pool and destroyed there, so they must be safe to destroy on
// another thread (plain values and implicitly shared Qt containers are).

#include <QThreadPool>
#include <optional>
#include <tuple>
#include <utility>

namespace qlm {

/// Destroys `values` (moved in by the caller) on a worker of the global pool.
template <class... T>
void releaseOnWorker(T... values) {
  QThreadPool::globalInstance()->start(
      [held = std::optional(std::make_tuple(std::move(values)...))]() mutable { held.reset(); });
}

}  // namespace qlm
