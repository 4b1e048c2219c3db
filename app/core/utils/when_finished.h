#pragma once
// Handing a worker's result to an object of the UI thread that may be destroyed meanwhile.
// QFuture::then(context, ...) must not be used for that here: in Qt 6.4 the worker thread looks at
// the context and then posts to it without a lock, so a context destroyed in between is sent an
// event after it is freed, and the next turn of the event loop crashes. A QFutureWatcher owned by
// the context is told under the future's own lock, and its destructor leaves that list under the
// same lock: `then` runs on the context's thread, and never once the context is gone.
//
//   whenFinished(this, QtConcurrent::run(&readAll, path), [this](QFuture<Contents> done) {
//     try { take(takeResultOf(done)); } catch (const DbError& e) { ... }  // the worker's failure
//   });

#include <QException>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <exception>
#include <type_traits>
#include <utility>

namespace qlm {

/// Calls `then(future)` on `context`'s thread once `future` has finished, unless `context` has
/// been destroyed by then. Call it on `context`'s thread.
template <class T, class F>
void whenFinished(QObject* context, QFuture<T> future, F then) {
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [watcher, then = std::move(then)]() mutable {
                     watcher->deleteLater();
                     then(watcher->future());
                   });
  watcher->setFuture(std::move(future));
}

/// The finished `future`'s value, or what its worker threw, as it threw it: QtConcurrent hands on
/// anything but a QException wrapped in a QUnhandledException, which no `catch` of the real type
/// would see.
template <class T>
T takeResultOf(QFuture<T>& future) {
  try {
    if constexpr (std::is_void_v<T>)
      future.waitForFinished();
    else
      return future.takeResult();
  } catch (const QUnhandledException& wrapped) {
    if (wrapped.exception()) std::rethrow_exception(wrapped.exception());
    throw;
  }
}

}  // namespace qlm
