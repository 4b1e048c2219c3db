#pragma once
// The project's coroutine task: QCoro's task, marked [[nodiscard]] so that a task can no longer be
// dropped by mistake. Dropping a task loses its failure; a task is either awaited or handed to
// runInBackground (core/ui/background_task.h), which reports what it throws. The build turns a
// dropped result into an error.
//
//   Task<int> count();          // a coroutine of ours
//   const int n = co_await count();

#include <QCoro/QCoroTask>

namespace qlm {

template <class T = void>
class [[nodiscard]] Task : public QCoro::Task<T> {
 public:
  Task() noexcept = default;
  /// The coroutine machinery makes a QCoro task; this takes it over.
  Task(QCoro::Task<T>&& task) noexcept : QCoro::Task<T>(std::move(task)) {}  // NOLINT: implicit on purpose
};

}  // namespace qlm
