#pragma once
// The end of an import whose scan service was destroyed while the import waited (for the song
// storage, a worker or the database). Inside the service the import awaits through guarded(this,
// ...) (core/utils/guarded.h), so it unwinds without touching the service or anything it referred
// to; at the service's door that unwinding becomes ImportAbandoned, which the service's callers
// (other owners, still alive) may catch and log like any other import failure.

#include <stdexcept>
#include <utility>

#include "core/utils/guarded.h"
#include "core/utils/task.h"

namespace qlm {

class ImportAbandoned : public std::runtime_error {
 public:
  ImportAbandoned() : std::runtime_error("the import stopped: the library closed") {}
};

/// Logs what the import's work threw after its service had gone, if it failed.
void logAbandoned(const OwnerGone& gone);

/// `import`, ending with ImportAbandoned where it unwinds because its service went.
template <class T>
Task<T> abandonedWhenGone(Task<T> import) {
  try {
    co_return co_await std::move(import);
  } catch (const OwnerGone& gone) {
    logAbandoned(gone);
  }
  throw ImportAbandoned();
}

}  // namespace qlm
