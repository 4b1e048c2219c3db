/*
 * Takes the service's position, duration and playing flag at construction, then mirrors its
 * signals into these copies.
 */
#include "core/playback/player_status.h"

namespace qlm {

PlayerStatus::PlayerStatus(AudioPlayerService& service)
    : position_(service.position()), duration_(service.duration()), playing_(service.isPlaying()) {
  connect(&service, &AudioPlayerService::positionChanged, this, [this](Micros p) {
    // A repeated value stops here, so listeners are told only of real changes.
    if (p == position_) return;
    position_ = p;
    emit positionChanged();
  });
  connect(&service, &AudioPlayerService::durationChanged, this, [this](Micros d) {
    if (d == duration_) return;
    duration_ = d;
    emit durationChanged();
  });
  connect(&service, &AudioPlayerService::playingChanged, this, [this](bool p) {
    if (p == playing_) return;
    playing_ = p;
    emit playingChanged();
  });
}

}  // namespace qlm
