#pragma once
// A serial chain of asynchronous operations on one shared resource: each operation starts when the
// previous one has completed or failed, its result or failure goes only to its own caller, and the
// chain goes on. Owned by the resource's service and used on the UI thread; the owner must outlive
// every operation it put on the chain.

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <functional>
#include <memory>
#include <utility>
#include "core/utils/task.h"

namespace qlm {

class OperationChain {
 public:
  OperationChain();

  /// Runs `operation` after every operation queued before it.
  template <class T>
  Task<T> run(std::function<Task<T>()> operation) {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> previous = std::exchange(tail_, done->future());
    co_await previous;
    const Finisher finisher{done};
    if constexpr (std::is_void_v<T>) {
      co_await operation();
    } else {
      co_return co_await operation();
    }
  }

  /// Completes when everything queued so far has finished.
  QFuture<void> idle() const { return tail_; }

 private:
  struct Finisher {
    std::shared_ptr<QPromise<void>> promise;
    ~Finisher() { promise->finish(); }
  };
  QFuture<void> tail_;
};

}  // namespace qlm
