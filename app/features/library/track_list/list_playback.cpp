/*
 * Adapts the queue, the player status and the playback controller to the small interface track
 * lists use. Queue changes are narrowed to changes of the current track id, playing changes are
 * forwarded as they come, and playContext goes straight to the controller.
 */
#include "features/library/track_list/list_playback.h"

#include "core/playback/playback_controller.h"
#include "core/playback/player_status.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// Track lists' view of the queue, the player status and the playback controller.
class ControllerListPlayback : public ListPlayback {
 public:
  explicit ControllerListPlayback(ProviderContainer& c)
      : queue_(c.shared(queueControllerProvider)),
        status_(c.shared(isPlayingProvider)),
        controller_(c.shared(playbackControllerProvider)) {
    connect(queue_.get(), &QueueController::stateChanged, this, [this] {
      const QString id = currentItemId();
      // The queue's state can change while the current id stays the same. Two entries with the
      // same id in a row give no signal either.
      if (id == lastId_) return;
      lastId_ = id;
      emit currentItemChanged();
    });
    connect(status_.get(), &PlayerStatus::playingChanged, this, &ListPlayback::playingChanged);
    // Records the starting item, so the first queue change is not announced when the current id
    // has not moved.
    lastId_ = currentItemId();
  }

  QString currentItemId() const override {
    const auto current = queue_->state().current();
    return current ? current->id() : QString();
  }
  bool isPlaying() const override { return status_->playing(); }
  Task<bool> playContext(TrackList tracks, int startIndex, bool shuffled) override {
    return controller_->playContext(std::move(tracks), startIndex, shuffled);
  }

 private:
  std::shared_ptr<QueueController> queue_;
  std::shared_ptr<PlayerStatus> status_;
  std::shared_ptr<PlaybackController> controller_;
  QString lastId_;
};

}  // namespace

std::shared_ptr<ListPlayback> makeListPlayback(ProviderContainer& c) {
  return std::make_shared<ControllerListPlayback>(c);
}

}  // namespace qlm
