#pragma once
// The end of an import whose scan service was destroyed while the import waited (for the song
// storage, a worker or the database): it unwinds the import's coroutines without touching the
// service or anything it referred to. Callers may log it like any other import failure.

#include <memory>
#include <stdexcept>

namespace qlm {

class ImportAbandoned : public std::runtime_error {
 public:
  ImportAbandoned() : std::runtime_error("the import stopped: the library closed") {}

  /// Throws when `alive` (the owner's lifetime flag, set false by its destructor) says it is gone.
  static void throwIfGone(const std::shared_ptr<const bool>& alive) {
    if (!*alive) throw ImportAbandoned();
  }
};

}  // namespace qlm
