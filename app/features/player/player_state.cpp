/*
 * Joins the queue, playback, volume, speed, equalizer and library into what the player screens
 * show and do. Most reads go straight to the owning controller, while the current track's record
 * and the equalizer flag are copies kept here, compared before a change is signalled. findTrack
 * refreshes the record after queue and library changes. Actions that return a Task go through
 * start(), which runs them in the background and hands failures to the notice service.
 */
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
#include "shared/widgets/menu_builder.h"

namespace qlm {

namespace {

struct RepeatEntry {
  RepeatMode mode;
  const char* label;
  const char* icon;
};
// The order must follow the numeric values of RepeatMode, because chooseRepeat uses a menu value
// as an index into this table: value 2 picks the third row.
constexpr RepeatEntry kRepeatEntries[] = {
    {RepeatMode::off, "Repeat Off", "assets/icons/lists/arrow-right.svg"},
    {RepeatMode::all, "Repeat All", "assets/icons/lists/repeat.svg"},
    {RepeatMode::one, "Repeat One", "assets/icons/lists/repeat-one.svg"},
};

struct SpeedChoice {
  double value;
  const char* label;
};
// Written out by hand because formatSpeed would give "1.0×" and "2.0×" where the chips say "1×"
// and "2×".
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
  // The record is looked up before queueChanged goes out, so listeners that read the track then
  // find the one that matches the queue.
  connect(queue_.get(), &QueueController::stateChanged, this, [this] {
    findTrack();
    emit queueChanged();
  });
  connect(&c.read(playerVolumeProvider), &PlayerVolume::volumeChanged, this, &PlayerState::volumeChanged);
  connect(&c.read(playbackSpeedProvider), &PlaybackSpeed::speedChanged, this, &PlayerState::speedChanged);
  const EqController& eq = c.read(eqControllerProvider);
  equalizerOn_ = eq.state().isOn;
  connect(&eq, &EqController::stateChanged, this, [this, &eq] {
    // Passes on a flip of the switch and ignores state changes that leave it as it was.
    if (eq.state().isOn == equalizerOn_) return;
    equalizerOn_ = eq.state().isOn;
    emit equalizerOnChanged();
  });
  // The queue may already have a current item, for which no signal will come.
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

// Keeps both decimals, so 1.5 reads "1.50×" here and "1.5×" in formatSpeed.
QString PlayerState::formatSpeedExact(double speed) const {
  return QString::number(speed, 'f', 2) + QChar(0x00D7);
}

// A speed outside the slider's range puts the handle at the nearer end without changing the speed
// itself.
double PlayerState::speedSliderValue() const { return std::clamp(speed(), kSpeedSliderMin, kSpeedSliderMax); }

QVariantList PlayerState::speedChips() const {
  QVariantList chips;
  for (const auto& chip : kSpeedChips) {
    // Speeds are floating-point values, so a chip is selected within 0.001 of its own; 1.3 selects
    // none.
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
  // The slider moves in tenths: 1.234 becomes 1.2 and 1.25 becomes 1.3, so 1.25 is reached by its
  // chip and not from here.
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
  // findTrack calls this again and again, and the flag keeps the signals from being connected more
  // than once. The connections wait for the first current item, so an empty queue does not ask for
  // the track list.
  if (!watchingLibrary_) {
    watchingLibrary_ = true;
    connect(&all, &LibraryTracks::changed, this, &PlayerState::findTrack);
    // A listen tells its track alone: the current one is taken from it without reading the list.
    connect(&all, &LibraryTracks::tracksUpdated, this, [this](const TrackList& updated) {
      for (const Track& t : updated)
        if (track_ && t.id == track_->id && !(t == *track_)) {
          track_ = t;
          emit trackChanged();
        }
    });
  }
  return all;
}

void PlayerState::findTrack() {
  std::optional<Track> found;
  if (const auto item = current()) {
    const LibraryTracks& all = library();
    // While the list is still loading, the one record is fetched by id, so the player need not
    // wait for the whole library. The changed signal runs the search again later.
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
  // Whole records are compared, not ids, so an edited title of the same track is signalled too.
  // With no current item, found is empty and clears the old record.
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
  // The player counts in microseconds and the helper in milliseconds, hence the division here and
  // the multiplication below. At 95 s of a 100 s track, a step of 10 gives 100000 ms, the end.
  const qint64 target =
      seekTargetMs(player.position().count() / 1000, player.duration().count() / 1000, seconds);
  start(c_.read(playbackControllerProvider).seek(Micros(target * 1000)), "seek");
}

void PlayerState::seekToFraction(double fraction) {
  const qint64 durationMs = status_->durationMs();
  // Without a known duration a fraction has no position to stand for, so the call does nothing.
  if (durationMs <= 0) return;
  const qint64 target = std::llround(std::clamp(fraction, 0.0, 1.0) * double(durationMs));
  start(c_.read(playbackControllerProvider).seek(Micros(target * 1000)), "seek");
}

void PlayerState::changeVolumeBy(double delta) { setVolume(nudgedVolume(volume(), delta)); }

void PlayerState::setVolume(double volume) { c_.read(playerVolumeProvider).set(volume); }

double PlayerState::shownFraction(const QVariant& dragValue) const {
  // A value being dragged wins over the playing position, so the handle stays under the pointer.
  // Undefined or null from QML means that no drag is going on.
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
  // With 200000 ms and a fraction of 0.25, 50000 ms have elapsed and 150000 remain. The clamp
  // keeps a fraction above 1 from giving a negative time after the minus sign.
  return QStringLiteral("-") + formatRowDuration(std::clamp<qint64>(durationMs - elapsed, 0, durationMs));
}

QList<MenuEntry> PlayerState::repeatMenuEntries() const {
  MenuBuilder menu;
  for (const auto& e : kRepeatEntries)
    menu.item(static_cast<int>(e.mode), qlm::tr(QString::fromLatin1(e.label)), QString::fromLatin1(e.icon))
        .checked(e.mode == queue_->state().repeatMode);
  return menu.entries();
}

void PlayerState::chooseRepeat(const QVariant& value) {
  bool ok = false;
  const int mode = value.toInt(&ok);
  // The range test protects the table index below; a value that is not a number is refused as
  // well.
  if (!value.isValid() || !ok || mode < 0 || mode > 2) return;
  const auto& entry = kRepeatEntries[mode];
  queue_->setRepeat(entry.mode);
  c_.read(noticeServiceProvider)
      .showNotice(qlm::tr(QString::fromLatin1(entry.label)), {}, QString::fromLatin1(entry.icon));
}

void PlayerState::toggleShuffle() {
  queue_->toggleShuffle();
  // Read after the toggle, so the notice names the new state.
  const bool on = queue_->state().shuffleEnabled;
  c_.read(noticeServiceProvider)
      .showNotice(on ? qlm::tr("Shuffle On") : qlm::tr("Shuffle Off"), {},
                  on ? QStringLiteral("assets/icons/shuffle_all.png")
                     : QStringLiteral("assets/icons/shuffle_off.png"));
}

void PlayerState::toggleFavorite() {
  if (!hasCurrent()) return;
  // Remembered before the toggle, which may already update the track's record and with it
  // isFavorite().
  const bool wasFavorite = isFavorite();
  NoticeService& notices = c_.read(noticeServiceProvider);
  try {
    c_.read(trackRepositoryProvider).toggleFavorite(current()->id());
  } catch (const std::exception& e) {
    // The toggle runs directly and not through start(), so its exceptions have to be caught and
    // reported here.
    reportFailure(e, lcPlayer, QStringLiteral("change the favourite mark"), &notices);
    return;
  }
  notices.showNotice(wasFavorite ? qlm::tr("Removed from favorite") : qlm::tr("Added to favorite"));
}

QList<MenuEntry> PlayerState::moreMenuEntries() const {
  // Editing and sending need the file itself, while adding to a playlist needs just the library
  // record. Entries that cannot be used are disabled, not left out.
  const bool usable = inLibrary() && !fileMissing();
  MenuBuilder menu;
  // The track's own entries: add to a playlist, edit (each once its dialog is connected).
  if (c_.read(addToPlaylistDialogProvider).canAddToPlaylist())
    menu.item(QStringLiteral("playlist"), qlm::tr("Add To Playlist"), MenuBuilder::listIcon("playlist-add"))
        .enabled(inLibrary());
  if (c_.read(trackEditDialogProvider).canEdit())
    menu.item(QStringLiteral("edit"), qlm::tr("Edit"), MenuBuilder::listIcon("edit")).enabled(usable);
  menu.group()
      .item(QStringLiteral("sleep"), qlm::tr("Sleep Timer"), MenuBuilder::listIcon("bedtime"))
      .item(QStringLiteral("speed"), qlm::tr("Playing Speed"), MenuBuilder::listIcon("speed"));
  menu.group()
      .item(QStringLiteral("send"), qlm::tr("Send to another device"), MenuBuilder::listIcon("send-to-phone"))
      .enabled(usable);
  return menu.entries();
}

void PlayerState::chooseMore(const QVariant& value) {
  const QString choice = value.toString();
  if (choice == QLatin1String("playlist")) {
    // Conditions are tested again because the current track can change while the menu is open, and
    // *track_ must not be read without a record. This branch comes before the test for a missing
    // file, which does not prevent adding to a playlist.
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
