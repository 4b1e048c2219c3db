#pragma once
// Runs a function on a worker pool and awaits it from the UI thread: the value comes back, and an
// exception thrown on the worker is rethrown to the awaiting caller. A pool limited to one thread
// makes a serial chain: jobs run one at a time in the order they were started, and one job's
// failure reaches only its own caller.

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <QThreadPool>
#include <QtConcurrent>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include "core/utils/task.h"

namespace qlm {

// Every temporary of a co_await expression is a named local here: GCC 12 mishandles temporaries
// with destructors inside co_await expressions.
template <class F>
Task<std::invoke_result_t<F>> runOnWorker(QThreadPool& pool, F job) {
  using T = std::invoke_result_t<F>;
  if constexpr (std::is_void_v<T>) {
    auto guarded = [job = std::move(job)]() mutable {
      try {
        job();
        return std::exception_ptr();
      } catch (...) {
        return std::current_exception();
      }
    };
    QFuture<std::exception_ptr> done = QtConcurrent::run(&pool, std::move(guarded));
    const std::exception_ptr error = co_await done;
    if (error) std::rethrow_exception(error);
  } else {
    // The value comes back through a slot of its own and is moved out of it, not copied out of
    // the future: no copy stays behind in a future's results, so that the caller holds the only
    // one and may let it go where it likes (a list of 100 000 tracks takes a while to free).
    struct Outcome {
      std::optional<T> value;
      std::exception_ptr error;
    };
    const auto outcome = std::make_shared<Outcome>();
    auto guarded = [job = std::move(job), outcome]() mutable {
      try {
        outcome->value.emplace(job());
      } catch (...) {
        outcome->error = std::current_exception();
      }
    };
    QFuture<void> done = QtConcurrent::run(&pool, std::move(guarded));
    co_await done;
    if (outcome->error) std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
  }
}

}  // namespace qlm
