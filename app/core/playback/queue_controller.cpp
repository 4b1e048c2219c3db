/*
 * Works out each queue operation on a separate QueueState and hands it to replace, the one place
 * that stores a state and signals it. The unshuffled order lies outside that state: operations
 * that touch it edit it before calling replace, so a listener finds both already in step. next and
 * previous choose an index and move through jumpTo.
 */
#include "core/playback/queue_controller.h"

#include <algorithm>

namespace qlm {
namespace {

int indexOfId(const QList<QueueItem>& items, const QString& id) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i].id() == id) return i;
  return -1;
}

bool containsId(const QList<QueueItem>& items, const QString& id) { return indexOfId(items, id) >= 0; }

}  // namespace

QueueController::QueueController(QRandomGenerator random) : random_(random) {}

void QueueController::replace(QueueState next) {
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

// Takes the item at `first` out, shuffles the others and puts it back in front: A B C D with
// `first` 2 gives C, then A, B and D in random order. A `first` of -1 matches no index, so
// everything is shuffled.
QList<QueueItem> QueueController::shuffledKeepingFirst(QList<QueueItem> items, int first) {
  QList<QueueItem> rest;
  std::optional<QueueItem> kept;
  for (int i = 0; i < items.size(); ++i) {
    if (i == first)
      kept = items[i];
    else
      rest << items[i];
  }
  // Fisher-Yates from the end: slot i swaps with one of 0 to i, itself included, so that no order
  // is favoured.
  for (qsizetype i = rest.size() - 1; i > 0; --i) rest.swapItemsAt(i, random_.bounded(qint64(i + 1)));
  if (kept) rest.prepend(*kept);
  return rest;
}

void QueueController::setQueue(const QList<QueueItem>& items, std::optional<bool> shuffle, int startIndex) {
  unshuffled_ = items;
  const int n = int(items.size());
  const int start = n == 0 ? 0 : std::clamp(startIndex, 0, n - 1);
  const bool shuffled = shuffle.value_or(state_.shuffleEnabled && state_.shuffleFromPlayer);
  QueueState next = state_;
  if (shuffled && n > 0) {
    next.items = shuffledKeepingFirst(items, start);
    next.currentIndex = 0;
  } else {
    next.items = items;
    next.currentIndex = n == 0 ? -1 : start;
  }
  next.shuffleEnabled = shuffled;
  // An explicit false also clears the player's own flag, so shuffle does not come back by itself
  // with the following list.
  next.shuffleFromPlayer = shuffled && state_.shuffleFromPlayer;
  next.inQueueMode = false;
  replace(std::move(next));
}

std::optional<QueueItem> QueueController::next(bool userInitiated) {
  if (state_.isEmpty()) return std::nullopt;
  if (!userInitiated && state_.repeatMode == RepeatMode::one) return state_.current();
  int i = state_.currentIndex + 1;
  if (i >= state_.items.size()) {
    // In a list of three at index 2, the automatic next stops here with the index still 2, while
    // the user's goes on to 0.
    if (state_.repeatMode == RepeatMode::off && !userInitiated) return std::nullopt;
    i = 0;
  }
  return jumpTo(i);
}

std::optional<QueueItem> QueueController::previous() {
  if (state_.isEmpty()) return std::nullopt;
  const int i = state_.currentIndex - 1;
  return jumpTo(i < 0 ? int(state_.items.size()) - 1 : i);
}

// Makes the same choices as next(false) and must change along with it, or the item foretold is not
// the one played.
std::optional<QueueItem> QueueController::peekNext() const {
  if (state_.isEmpty()) return std::nullopt;
  if (state_.repeatMode == RepeatMode::one) return state_.current();
  const int i = state_.currentIndex + 1;
  if (i < state_.items.size()) return state_.items[i];
  if (state_.repeatMode == RepeatMode::off) return std::nullopt;
  return state_.items.first();
}

std::optional<QueueItem> QueueController::jumpTo(int index) {
  if (index < 0 || index >= state_.items.size()) return std::nullopt;
  QueueState next = state_;
  next.currentIndex = index;
  replace(std::move(next));
  return state_.items.at(index);  // read only: a listener may share the list
}

void QueueController::setRepeat(RepeatMode mode) {
  QueueState next = state_;
  next.repeatMode = mode;
  replace(std::move(next));
}

void QueueController::toggleShuffle() {
  QueueState next = state_;
  if (!state_.shuffleEnabled) {
    // With no current item (an emptied queue that got new items) every item is shuffled and the
    // index stays -1.
    if (!state_.isEmpty()) {
      next.items = shuffledKeepingFirst(state_.items, state_.currentIndex);
      if (state_.currentIndex >= 0) next.currentIndex = 0;
    }
    next.shuffleEnabled = next.shuffleFromPlayer = true;
  } else {
    const auto current = state_.current();
    next.items = unshuffled_;
    // The current track is found again by id, as its place in the unshuffled order differs; if it
    // is missing there, the first item becomes current.
    const int found = current ? indexOfId(unshuffled_, current->id()) : -1;
    next.currentIndex = found >= 0 ? found : (unshuffled_.isEmpty() ? -1 : 0);
    next.shuffleEnabled = next.shuffleFromPlayer = false;
  }
  replace(std::move(next));
}

void QueueController::reorder(int from, int to) {
  const int n = int(state_.items.size());
  if (from < 0 || from >= n) return;
  const int t = std::clamp(to, 0, n - 1);
  QueueState next = state_;
  next.items.move(from, t);
  const int current = state_.currentIndex;
  if (from == current) {
    next.currentIndex = t;
  } else {
    // e is the current item's index once the moved one is taken out; the next line counts the
    // insertion at t. With current 2, moving 0 to 3 gives e = 1, below 3, so 1; moving 3 to 0
    // gives e = 2, then 3.
    const int e = from < current ? current - 1 : current;
    next.currentIndex = e >= t ? e + 1 : e;
  }
  replace(std::move(next));
}

std::optional<QueueItem> QueueController::removeAt(int index) {
  if (index < 0 || index >= state_.items.size()) return std::nullopt;
  QueueState next = state_;
  const QueueItem removed = next.items.takeAt(index);
  // Only one copy leaves the unshuffled order: a list may hold the same track twice.
  const bool sameSlot = index < unshuffled_.size() && unshuffled_[index].id() == removed.id();
  // Where both lists agree at this slot, the same copy of a repeated track goes from both;
  // otherwise the first one with the id does.
  const int copy = sameSlot ? index : indexOfId(unshuffled_, removed.id());
  if (copy >= 0) unshuffled_.removeAt(copy);
  std::optional<QueueItem> nowCurrent;
  if (index == state_.currentIndex) {
    if (next.items.isEmpty()) {
      next.currentIndex = -1;
    } else {
      // The item after the removed one slides into its slot; at the end the new last one takes
      // over, so removing index 2 of three gives 1.
      next.currentIndex = std::min(index, int(next.items.size()) - 1);
      nowCurrent = next.items[next.currentIndex];
    }
  } else if (index < state_.currentIndex) {
    --next.currentIndex;
  }
  replace(std::move(next));
  return nowCurrent;
}

void QueueController::removeAll(const QSet<QString>& ids) {
  if (state_.isEmpty() || ids.isEmpty()) return;
  const auto current = state_.current();
  int removedBefore = 0;
  QueueState next = state_;
  next.items.clear();
  for (int i = 0; i < state_.items.size(); ++i) {
    if (!ids.contains(state_.items[i].id()))
      next.items << state_.items[i];
    else if (i < state_.currentIndex)
      ++removedBefore;
  }
  unshuffled_.removeIf([&](const QueueItem& item) { return ids.contains(item.id()); });
  const int n = int(next.items.size());
  if (n == 0) {
    next.currentIndex = -1;
  } else if (!current || ids.contains(current->id())) {
    // The first survivor after the lost current item takes over: in A B C D at C, removing B and C
    // gives 2 - 1 = 1, which is D. The clamp covers a lost tail and an index of -1.
    next.currentIndex = std::clamp(state_.currentIndex - removedBefore, 0, n - 1);
  } else {
    next.currentIndex = indexOfId(next.items, current->id());
  }
  replace(std::move(next));
}

bool QueueController::addNext(const QueueItem& item) {
  if (!state_.inQueueMode || state_.isEmpty()) return enterQueueMode({item}) > 0;
  int a = state_.currentIndex;
  const int b = indexOfId(state_.items, item.id());
  if (a >= 0 && b == a) return false;
  QueueState next = state_;
  if (b < 0) {
    unshuffled_ << item;
  } else {
    next.items.removeAt(b);
    // Taking out an earlier item shifts the current one down: in A B C at C, adding A moves a from
    // 2 to 1 and yields B C A.
    if (b < a) --a;
  }
  next.items.insert(a + 1, item);
  next.currentIndex = a;
  replace(std::move(next));
  return true;
}

int QueueController::addLast(const QList<QueueItem>& items) {
  if (items.isEmpty()) return 0;
  if (!state_.inQueueMode) return enterQueueMode(items);
  QueueState next = state_;
  int added = 0;
  for (const auto& item : items) {
    // Checked against the growing list, so a track given twice is added once.
    if (containsId(next.items, item.id())) continue;
    next.items << item;
    unshuffled_ << item;
    ++added;
  }
  replace(std::move(next));
  return added;
}

// Starts a hand-built queue from the current item and the new ones, dropping the rest of the
// played list: at B in A B C, adding D and B gives B D and returns 1.
int QueueController::enterQueueMode(const QList<QueueItem>& items) {
  QList<QueueItem> list;
  if (const auto current = state_.current()) list << *current;
  int taken = 0;
  for (const auto& item : items) {
    if (containsId(list, item.id())) continue;
    list << item;
    ++taken;
  }
  unshuffled_ = list;
  QueueState next = state_;
  next.items = list;
  next.currentIndex = list.isEmpty() ? -1 : 0;
  next.inQueueMode = true;
  next.shuffleEnabled = next.shuffleFromPlayer = false;
  next.repeatMode = RepeatMode::off;
  replace(std::move(next));
  return taken;
}

void QueueController::clearKeepingCurrent() {
  const auto current = state_.current();
  if (!current) return clear();
  unshuffled_ = {*current};
  QueueState next = state_;
  next.items = {*current};
  next.currentIndex = 0;
  replace(std::move(next));
}

void QueueController::clear() {
  unshuffled_.clear();
  QueueState next = state_;
  next.items.clear();
  next.currentIndex = -1;
  next.inQueueMode = false;
  replace(std::move(next));
}

template <class Change>
void QueueController::changeItemsWithId(const QString& id, Change change) {
  if (!containsId(state_.items, id)) return;
  QueueState next = state_;
  // Every copy of the track changes in both lists, so leaving shuffle does not bring old values
  // back. Writing detaches next.items from state_, which lets replace see the difference.
  for (auto* list : {&next.items, &unshuffled_})
    for (auto& item : *list)
      if (item.id() == id) change(item);
  replace(std::move(next));
}

void QueueController::updateDuration(const QString& id, qint64 durationMs) {
  changeItemsWithId(id, [&](QueueItem& item) { item = item.withDuration(durationMs); });
}

void QueueController::updateTrackInfo(const QString& id, const QString& title, const QString& artist,
                                      const QString& album, const QString& artworkId) {
  changeItemsWithId(id, [&](QueueItem& item) { item = item.withInfo(title, artist, album, artworkId); });
}

void QueueController::restoreSession(const QList<QueueItem>& items, const RestoredQueue& restored) {
  // The saved order is the only one given, so leaving shuffle later keeps it.
  unshuffled_ = items;
  QueueState next;
  next.items = items;
  next.currentIndex = items.isEmpty() ? -1 : std::clamp(restored.currentIndex, 0, int(items.size()) - 1);
  next.inQueueMode = restored.inQueueMode;
  next.repeatMode = restored.repeatMode;
  next.shuffleEnabled = restored.shuffleEnabled;
  next.shuffleFromPlayer = restored.shuffleEnabled && restored.shuffleFromPlayer;
  replace(std::move(next));
}

}  // namespace qlm
