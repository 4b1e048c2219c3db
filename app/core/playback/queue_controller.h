#pragma once
// QueueController owns the play queue: a played list ("context") or a hand-built queue ("queue
// mode"), the current position, shuffle and repeat. It knows nothing of the audio engine: the
// playback controller moves the queue and then opens the current item. Besides the state it keeps
// the unshuffled order, the items as they were given, to leave shuffle. Every operation replaces
// the state at most once and emits stateChanged when it did. UI thread only.

#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <optional>

#include "core/di/provider.h"
#include "core/playback/queue_state.h"

namespace qlm {

/// The flags a saved session brings back along with its items.
struct RestoredQueue {
  int currentIndex = 0;
  bool inQueueMode = false;
  RepeatMode repeatMode = RepeatMode::off;
  bool shuffleEnabled = false;
  bool shuffleFromPlayer = false;
};

class QueueController : public QObject {
  Q_OBJECT
 public:
  /// `random` is the source for shuffling (tests pass a seeded one).
  explicit QueueController(QRandomGenerator random = QRandomGenerator::securelySeeded());

  const QueueState& state() const { return state_; }
  const QList<QueueItem>& unshuffledOrder() const { return unshuffled_; }

  /// A new context starting at `startIndex`. Shuffle none: shuffled only when the player's own
  /// shuffle is on.
  void setQueue(const QList<QueueItem>& items, std::optional<bool> shuffle, int startIndex);
  /// The user's next always moves and wraps; the automatic one repeats with `one` and stops after
  /// the last item with `off`.
  std::optional<QueueItem> next(bool userInitiated);
  /// Moves back, wrapping from the first item to the last.
  std::optional<QueueItem> previous();
  /// What an automatic next would make current; changes nothing.
  std::optional<QueueItem> peekNext() const;
  std::optional<QueueItem> jumpTo(int index);
  void setRepeat(RepeatMode mode);
  void toggleShuffle();
  void reorder(int from, int to);
  /// Returns the item that became current when the current one was removed and others remain.
  std::optional<QueueItem> removeAt(int index);
  void removeAll(const QSet<QString>& ids);
  /// Places `item` right after the current one (entering queue mode); false when nothing changed.
  bool addNext(const QueueItem& item);
  /// Appends the items not queued yet (entering queue mode); returns how many were added.
  int addLast(const QList<QueueItem>& items);
  void clearKeepingCurrent();
  void clear();
  void updateDuration(const QString& id, qint64 durationMs);
  void updateTrackInfo(const QString& id, const QString& title, const QString& artist, const QString& album,
                       const QString& artworkId);
  /// Puts back a saved queue; the items keep their saved (possibly shuffled) order.
  void restoreSession(const QList<QueueItem>& items, const RestoredQueue& restored);

 signals:
  void stateChanged();

 private:
  void replace(QueueState next);
  QList<QueueItem> shuffledKeepingFirst(QList<QueueItem> items, int first);
  int enterQueueMode(const QList<QueueItem>& items);
  template <class Change>
  void changeItemsWithId(const QString& id, Change change);

  QueueState state_;
  QList<QueueItem> unshuffled_;
  QRandomGenerator random_;
};

inline const Provider<QueueController> queueControllerProvider{
    "queueControllerProvider", [](ProviderContainer&) { return std::make_shared<QueueController>(); }};

}  // namespace qlm
