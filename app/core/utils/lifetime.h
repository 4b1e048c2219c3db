#pragma once
// The lifetime of an owner that is not a QObject, for the coroutines and callbacks that outlive
// it. The owner keeps a Lifetime as its last member (so it ends before the other members go, or
// earlier by end() at the top of a destructor that does work); its coroutines await through
// guarded(lifetime_, ...) (core/utils/guarded.h), its callbacks hold a LifetimeWatch.
// UI thread only.

#include <memory>

namespace qlm {

/// Tells whether a Lifetime has ended; copyable, and safe to keep after the owner has gone.
class LifetimeWatch {
 public:
  /// Watches no lifetime: ended from the start.
  LifetimeWatch() = default;
  bool ended() const { return token_.expired(); }

 private:
  friend class Lifetime;
  explicit LifetimeWatch(std::weak_ptr<const void> token) : token_(std::move(token)) {}
  std::weak_ptr<const void> token_;
};

class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  LifetimeWatch watch() const { return LifetimeWatch(token_); }
  /// Ends the lifetime now; the owner's destructor ends it anyway.
  void end() { token_.reset(); }

 private:
  std::shared_ptr<const void> token_ = std::make_shared<const char>();
};

}  // namespace qlm
