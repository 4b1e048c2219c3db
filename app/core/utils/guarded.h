#pragma once
// Resuming a coroutine only while its owner lives. A coroutine whose owner (a QObject, or any
// object with a Lifetime, core/utils/lifetime.h) may be destroyed while it waits awaits through
// guarded(owner, work). When the work ends after the owner has gone, the coroutine unwinds with
// OwnerGone instead of going on: no line after that await and no `catch (const std::exception&)`
// of it runs, every coroutine awaiting it unwinds the same way, and runInBackground ends it
// quietly, logging only a failure of the work itself, which OwnerGone carries. While the owner
// lives, the work's value or failure comes through unchanged.
//
//   const Track track = co_await guarded(this, repository.load(id));  // a QObject owner
//   co_await guarded(lifetime_, storage_.addAll(files));               // any other owner
//
// A `catch (...)` around a guarded await rethrows OwnerGone before it touches the owner; code that
// awaits an owner's task without being the owner's own (a server awaiting its handler) stops the
// unwinding with endingWithItsOwner. UI thread only. The work is anything a task can await: a
// task, a QFuture, a signal (qCoro).

#include <QCoroFuture>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/utils/lifetime.h"
#include "core/utils/task.h"

namespace qlm {

/// The unwinding of a coroutine whose owner went while it waited. Deliberately not a
/// std::exception: the owner's handlers for failures must not see it.
struct OwnerGone {
  /// What the awaited work threw, if it failed; nobody but the log is left to hear of it.
  std::exception_ptr failure;
};

namespace guarded_detail {

// What `co_await work` gives inside one of our tasks, found the way QCoro's task finds it.
template <class Work>
using ResultOf = typename QCoro::detail::awaitable_return_type<std::remove_cvref_t<
    decltype(std::declval<QCoro::detail::TaskPromiseBase&>().await_transform(std::declval<Work>()))>>::type;

struct QObjectWatch {
  QPointer<const QObject> owner;
  bool ended() const { return owner.isNull(); }
};

template <class Watch, class Work>
Task<ResultOf<Work>> awaitWhileAlive(Watch owner, Work work) {
  using T = ResultOf<Work>;
  std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>)
      co_await std::move(work);
    else
      value.emplace(co_await std::move(work));
  } catch (const OwnerGone&) {
    throw;  // the work's own owner went: that unwinding goes on as it is
  } catch (...) {
    failure = std::current_exception();
  }
  if (owner.ended()) throw OwnerGone{failure};
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<T>) co_return std::move(*value);
}

}  // namespace guarded_detail

/// `work`, resumed after only while `owner` (not null) lives.
template <class Work>
[[nodiscard]] auto guarded(const QObject* owner, Work work) {
  return guarded_detail::awaitWhileAlive(guarded_detail::QObjectWatch{owner}, std::move(work));
}

/// `work`, resumed after only while `owner` has not ended.
template <class Work>
[[nodiscard]] auto guarded(const Lifetime& owner, Work work) {
  return guarded_detail::awaitWhileAlive(owner.watch(), std::move(work));
}

/// Awaits `task`, which simply ends when its owner went meanwhile (a failure of its work still
/// comes through): for an owner's task handed to code that is not the owner's, such as a server's
/// handler, which must not unwind with it.
inline Task<> endingWithItsOwner(Task<> task) {
  try {
    co_await std::move(task);
  } catch (const OwnerGone& gone) {
    if (gone.failure) std::rethrow_exception(gone.failure);
  }
}

}  // namespace qlm
