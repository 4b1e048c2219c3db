#include "features/player/player_state.h"

#include <cmath>

#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/playback/eq_controller.h"
#include "core/playback/playback_controller.h"
#include "core/playback/playback_speed.h"
#include "core/playback/player_volume.h"
#include "core/playback/sleep_timer_controller.h"
#include "core/playback/sleep_timer_format.h"
#include "core/ui/background_task.h"
#include "core/utils/display_format.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/library_tracks.h"
#include "features/library/track_list/track_dialogs.h"
#include "features/player/playback_nudges.h"
#include "shared/navigation/phone_link_opening.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"

namespace qlm {

namespace {

struct RepeatEntry {
  RepeatMode mode;
  const char* label;
  const char* icon;
};
constexpr RepeatEntry kRepeatEntries[] = {
    {RepeatMode::off, "Repeat Off", "assets/icons/lists/arrow-right.svg"},
    {RepeatMode::all, "Repeat All", "assets/icons/lists/repeat.svg"},
    {RepeatMode::one, "Repeat One", "assets/icons/lists/repeat-one.svg"},
};

struct SpeedChoice {
  double value;
  const char* label;
};
constexpr SpeedChoice kSpeedChips[] = {{0.5, "0.5×"},   {0.75, "0.75×"}, {1.0, "1×"},
                                       {1.25, "1.25×"}, {1.5, "1.5×"},   {2.0, "2×"}};
constexpr double kSpeedSliderMin = 0.5, kSpeedSliderMax = 2.0;
constexpr int kSleepChoices[] = {15, 30, 45, 60, 90, 120};

}  // namespace

// Transport actions run on their own; a failure is logged and shown.
void PlayerState::start(Task<> action, const char* operation) {
  runInBackground(std::move(action), lcPlayer, QString::fromLatin1(operation),
                  &c_.read(noticeServiceProvider));
}

PlayerState::PlayerState(ProviderContainer& c)
    : c_(c), queue_(c.shared(queueControllerProvider)), status_(c.shared(playerStatusProvider)) {
  connect(queue_.get(), &QueueController::stateChanged, this, [this] {
    findTrack();
    emit queueChanged();
  });
  connect(&c.read(playerVolumeProvider), &PlayerVolume::volumeChanged, this, &PlayerState::volumeChanged);
  connect(&c.read(playbackSpeedProvider), &PlaybackSpeed::speedChanged, this, &PlayerState::speedChanged);
  const EqController& eq = c.read(eqControllerProvider);
  equalizerOn_ = eq.state().isOn;
  connect(&eq, &EqController::stateChanged, this, [this, &eq] {
    if (eq.state().isOn == equalizerOn_) return;
    equalizerOn_ = eq.state().isOn;
    emit equalizerOnChanged();
  });
  findTrack();
}

PlayerState* PlayerState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, playerStateProvider);
}

QString PlayerState::currentId() const { return hasCurrent() ? current()->id() : QString(); }
QString PlayerState::title() const { return hasCurrent() ? current()->title() : QString(); }
QString PlayerState::artworkId() const { return hasCurrent() ? current()->artworkId() : QString(); }

QString PlayerState::subtitle() const {
  if (!hasCurrent()) return {};
  return current()->artist() + QStringLiteral(" \u2013 ") + current()->album();
}

double PlayerState::volume() const { return c_.read(playerVolumeProvider).volume(); }

double PlayerState::speed() const { return c_.read(playbackSpeedProvider).speed(); }

QString PlayerState::formatSpeed(double speed) const { return qlm::formatSpeed(speed); }

QString PlayerState::formatSpeedExact(double speed) const {
  return QString::number(speed, 'f', 2) + QChar(0x00D7);
}

double PlayerState::speedSliderValue() const { return std::clamp(speed(), kSpeedSliderMin, kSpeedSliderMax); }

QVariantList PlayerState::speedChips() const {
  QVariantList chips;
  for (const auto& chip : kSpeedChips) {
    chips.append(QVariantMap{{"value", chip.value},
                             {"label", QString::fromUtf8(chip.label)},
                             {"selected", std::abs(speed() - chip.value) < 0.001}});
  }
  return chips;
}

void PlayerState::setSpeed(double speed) {
  start(c_.read(playbackSpeedProvider).set(speed), "change the speed");
}

void PlayerState::setSpeedFromSlider(double value) {
  setSpeed(std::round(std::clamp(value, kSpeedSliderMin, kSpeedSliderMax) * 10) / 10);
}

SleepTimerController* PlayerState::sleepTimer() const { return &c_.read(sleepTimerProvider); }

QVariantList PlayerState::sleepChoices() const {
  QVariantList choices;
  for (int minutes : kSleepChoices)
    choices.append(QVariantMap{{"minutes", minutes}, {"label", formatSleepChoice(minutes)}});
  return choices;
}

const LibraryTracks& PlayerState::library() {
  LibraryTracks& all = c_.read(allTracksProvider);
  if (!watchingLibrary_) {
    watchingLibrary_ = true;
    connect(&all, &LibraryTracks::changed, this, &PlayerState::findTrack);
  }
  return all;
}

void PlayerState::findTrack() {
  std::optional<Track> found;
  if (const auto item = current()) {
    const LibraryTracks& all = library();
    if (all.loading()) {
      found = c_.read(trackRepositoryProvider).byId(item->id());
    } else {
      for (const Track& t : all.tracks()) {
        if (t.id == item->id()) {
          found = t;
          break;
        }
      }
    }
  }
  if (found == track_) return;
  track_ = std::move(found);
  emit trackChanged();
}

void PlayerState::togglePlay() { start(c_.read(playbackControllerProvider).togglePlay(), "play or pause"); }
void PlayerState::next() { start(c_.read(playbackControllerProvider).next(), "skip to the next track"); }
void PlayerState::previous() {
  start(c_.read(playbackControllerProvider).previous(), "go to the previous track");
}

void PlayerState::seekBy(int seconds) {
  const AudioPlayerService& player = c_.read(playerServiceProvider);
  const qint64 target =
      seekTargetMs(player.position().count() / 1000, player.duration().count() / 1000, seconds);
  start(c_.read(playbackControllerProvider).seek(Micros(target * 1000)), "seek");
}

void PlayerState::seekToFraction(double fraction) {
  const qint64 durationMs = status_->durationMs();
  if (durationMs <= 0) return;
  const qint64 target = std::llround(std::clamp(fraction, 0.0, 1.0) * double(durationMs));
  start(c_.read(playbackControllerProvider).seek(Micros(target * 1000)), "seek");
}

void PlayerState::changeVolumeBy(double delta) { setVolume(nudgedVolume(volume(), delta)); }

void PlayerState::setVolume(double volume) { c_.read(playerVolumeProvider).set(volume); }

double PlayerState::shownFraction(const QVariant& dragValue) const {
  if (dragValue.isValid() && !dragValue.isNull()) return std::clamp(dragValue.toDouble(), 0.0, 1.0);
  const qint64 durationMs = status_->durationMs();
  if (durationMs < 1) return 0;
  return std::clamp(double(status_->positionMs()) / double(durationMs), 0.0, 1.0);
}

QString PlayerState::elapsedText(double fraction) const {
  return formatRowDuration(std::llround(double(status_->durationMs()) * fraction));
}

QString PlayerState::remainingText(double fraction) const {
  const qint64 durationMs = std::max<qint64>(0, status_->durationMs());
  const qint64 elapsed = std::llround(double(durationMs) * fraction);
  return QStringLiteral("-") + formatRowDuration(std::clamp<qint64>(durationMs - elapsed, 0, durationMs));
}

QVariantList PlayerState::repeatMenuEntries() const {
  QVariantList entries;
  for (const auto& e : kRepeatEntries) {
    entries.append(QVariantMap{{"value", static_cast<int>(e.mode)},
                               {"label", qlm::tr(QString::fromLatin1(e.label))},
                               {"icon", QString::fromLatin1(e.icon)},
                               {"checked", e.mode == queue_->state().repeatMode}});
  }
  return entries;
}

void PlayerState::chooseRepeat(const QVariant& value) {
  bool ok = false;
  const int mode = value.toInt(&ok);
  if (!value.isValid() || !ok || mode < 0 || mode > 2) return;
  const auto& entry = kRepeatEntries[mode];
  queue_->setRepeat(entry.mode);
  c_.read(noticeServiceProvider)
      .showNotice(qlm::tr(QString::fromLatin1(entry.label)), {}, QString::fromLatin1(entry.icon));
}

void PlayerState::toggleShuffle() {
  queue_->toggleShuffle();
  const bool on = queue_->state().shuffleEnabled;
  c_.read(noticeServiceProvider)
      .showNotice(on ? qlm::tr("Shuffle On") : qlm::tr("Shuffle Off"), {},
                  on ? QStringLiteral("assets/icons/shuffle_all.png")
                     : QStringLiteral("assets/icons/shuffle_off.png"));
}

void PlayerState::toggleFavorite() {
  if (!hasCurrent()) return;
  const bool wasFavorite = isFavorite();
  NoticeService& notices = c_.read(noticeServiceProvider);
  try {
    c_.read(trackRepositoryProvider).toggleFavorite(current()->id());
  } catch (const std::exception& e) {
    reportFailure(e, lcPlayer, QStringLiteral("change the favourite mark"), &notices);
    return;
  }
  notices.showNotice(wasFavorite ? qlm::tr("Removed from favorite") : qlm::tr("Added to favorite"));
}

QVariantList PlayerState::moreMenuEntries() const {
  const bool usable = inLibrary() && !fileMissing();
  QVariantList entries;
  // A divider opens each group that follows another.
  const auto group = [&entries](const QVariantList& items) {
    if (!entries.isEmpty()) entries.append(QVariantMap{{"divider", true}});
    entries.append(items);
  };
  // The track's own entries: add to a playlist, edit (each once its dialog is connected).
  QVariantList trackEntries;
  if (c_.read(addToPlaylistDialogProvider).canAddToPlaylist())
    trackEntries.append(QVariantMap{{"value", "playlist"},
                                    {"label", qlm::tr("Add To Playlist")},
                                    {"icon", QStringLiteral("assets/icons/lists/playlist-add.svg")},
                                    {"enabled", inLibrary()}});
  if (c_.read(trackEditDialogProvider).canEdit())
    trackEntries.append(QVariantMap{{"value", "edit"},
                                    {"label", qlm::tr("Edit")},
                                    {"icon", QStringLiteral("assets/icons/lists/edit.svg")},
                                    {"enabled", usable}});
  if (!trackEntries.isEmpty()) group(trackEntries);
  group({QVariantMap{{"value", "sleep"},
                     {"label", qlm::tr("Sleep Timer")},
                     {"icon", QStringLiteral("assets/icons/lists/bedtime.svg")},
                     {"enabled", true}},
         QVariantMap{{"value", "speed"},
                     {"label", qlm::tr("Playing Speed")},
                     {"icon", QStringLiteral("assets/icons/lists/speed.svg")},
                     {"enabled", true}}});
  group({QVariantMap{{"value", "send"},
                     {"label", qlm::tr("Send to another device")},
                     {"icon", QStringLiteral("assets/icons/lists/send-to-phone.svg")},
                     {"enabled", usable}}});
  return entries;
}

void PlayerState::chooseMore(const QVariant& value) {
  const QString choice = value.toString();
  if (choice == QLatin1String("playlist")) {
    if (!inLibrary()) return;
    start(c_.read(addToPlaylistDialogProvider).addToPlaylist({*track_}), "add the track to a playlist");
    return;
  }
  if (!inLibrary() || fileMissing()) return;
  if (choice == QLatin1String("edit")) {
    start(c_.read(trackEditDialogProvider).edit(*track_), "edit the track");
  } else if (choice == QLatin1String("send")) {
    c_.read(nowPlayingVisibleProvider).set(false);
    openPhoneLink(c_, PhoneLinkOpening{std::nullopt, {track_->id}});
  }
}

}  // namespace qlm
