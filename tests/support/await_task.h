#pragma once
// Runs the event loop until a task finishes and hands back its result or rethrows its failure
// (QCoro::waitFor never returns from a task that failed). A task still running after `timeout`
// aborts the test binary, since its frame would outlive this call.

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <exception>
#include <optional>

namespace qlm::test {

template <class T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr failure;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  auto runner = [&]() -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
      } else {
        result = co_await std::move(task);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  runner();
  if (!done) {
    QTimer::singleShot(timeout, &loop, [&] {
      if (!done) qFatal("task did not finish in time");
    });
    loop.exec();
  }
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace qlm::test
