#pragma once
// Runs a task to its end in a nested event loop and returns its value or rethrows its exception.
// (QCoro::waitFor never returns when the task throws.)

#include <qcoro/qcorotask.h>
#include <QEventLoop>
#include <exception>
#include <optional>

#include "core/utils/task.h"

namespace qlm::test {

template <class T>
T runTask(QCoro::Task<T>&& task) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr error;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
  // A named closure: the coroutine refers to its captures while suspended.
  auto driver = [&]() -> qlm::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        result = true;
      } else {
        result = co_await task;
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = driver();
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace qlm::test
