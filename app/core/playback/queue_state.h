#pragma once
// QueueState: the play queue as one immutable value, replaced whole by QueueController on every
// change.

#include <QList>
#include <optional>

#include "core/playback/queue_item.h"

namespace qlm {

/// Stored by index: 0 off, 1 all, 2 one.
enum class RepeatMode { off = 0, all = 1, one = 2 };

struct QueueState {
  /// The order of play (shuffled when shuffle is on).
  QList<QueueItem> items;
  /// -1 when there is no current item.
  int currentIndex = -1;
  bool shuffleEnabled = false;
  RepeatMode repeatMode = RepeatMode::off;
  /// The items form a hand-built queue ("Play next", "Add to queue") rather than a played list.
  bool inQueueMode = false;
  /// Shuffle came from the player's own control, so it carries over to the next list played.
  bool shuffleFromPlayer = false;

  std::optional<QueueItem> current() const {
    if (currentIndex < 0 || currentIndex >= items.size()) return std::nullopt;
    return items[currentIndex];
  }
  bool isEmpty() const { return items.isEmpty(); }
  bool operator==(const QueueState&) const = default;
};

}  // namespace qlm
