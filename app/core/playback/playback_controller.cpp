/*
 * Reacts to user actions and player signals by moving the queue and then making the player follow
 * it. User actions mostly run in the order listen, queue, open: the listen is judged while the
 * queue still points at the track being left. When the engine goes on to the next file by itself,
 * the order is reversed and the queue catches up afterwards. The flag for played time and the last
 * position told are shared by these paths and start afresh with the next file. Library writes go
 * through a wrapper that logs failures.
 */
#include "core/playback/playback_controller.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

#include "core/l10n/tr.h"
#include "core/playback/crossfade_rule.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kProgressEveryMs = 5000;
constexpr qint64 kErrorNoticeEveryMs = 3000;
constexpr qint64 kResumableFromMs = 900'000;  // 15 minutes
constexpr double kResumeAboveSeconds = 10;
constexpr qint64 kListensApartMs = 1000;
// A file that plays out further than this from its stored length was measured wrong: the last
// position told comes within a fraction of a second of the end, a lying header is hours away.
constexpr Micros kLengthTolerance = 2s;

// The integer division cuts to whole milliseconds, so 2 999 999 µs become 2.999 s and stay below
// the 3 s limit for a listen.
double wholeMillisAsSeconds(Micros t) { return double(t.count() / 1000) / 1000.0; }

// A listen or a saved progress that cannot be written must not stop playback.
template <class Write>
void writeLibrary(const char* what, Write write) {
  try {
    write();
  } catch (const std::exception& e) {
    qCWarning(lcPlayback).noquote() << QStringLiteral("playback: %1 failed: %2").arg(what, e.what());
  }
}

}  // namespace

PlaybackController::PlaybackController(PlaybackDependencies deps) : d_(std::move(deps)) {
  connect(&d_.player, &AudioPlayerService::positionChanged, this, &PlaybackController::onPosition);
  connect(&d_.player, &AudioPlayerService::durationChanged, this, &PlaybackController::onDuration);
  connect(&d_.player, &AudioPlayerService::errorReported, this, &PlaybackController::onPlayerError);
  connect(&d_.player, &AudioPlayerService::completed, this,
          [this] { runInBackground(onTrackCompleted(), lcPlayback, QStringLiteral("go on after a track")); });
  connect(&d_.player, &AudioPlayerService::advanced, this, [this](const QString& path) {
    runInBackground(onAdvanced(path), lcPlayback, QStringLiteral("follow the next track"));
  });
  // Either signal can change what upcomingFile answers: the queue may have another next item, and
  // a crossfade setting above 0 withdraws the offer.
  connect(&d_.queue, &QueueController::stateChanged, this, &PlaybackController::offerNext);
  connect(&d_.crossfade, &CrossfadeSeconds::secondsChanged, this, &PlaybackController::offerNext);
}

// Opens whatever item the queue points at, so callers move the queue first. With no current item
// it does nothing and does not stop the player.
Task<void> PlaybackController::openCurrent(std::optional<Micros> startAt) {
  const std::optional<QueueItem> current = d_.queue.state().current();
  if (!current) co_return;
  // Both are cleared before the open suspends; clearing them afterwards could wipe what onPosition
  // noted for the new file in the meantime.
  playedSinceRecord_ = false;
  lastPosition_ = 0us;
  co_await d_.player.open(d_.trackFile(current->filePath()), startAt, true);
  // The next item is looked up after the wait, so a queue change made during the open is already
  // included.
  offerNext();
}

std::optional<QString> PlaybackController::upcomingFile() const {
  // With a crossfade set, onPosition starts the change of track itself, so no file is handed over
  // for a gapless one.
  if (d_.crossfade.seconds() > 0 || !d_.queue.state().current()) return std::nullopt;
  const std::optional<QueueItem> next = d_.queue.peekNext();
  if (!next) return std::nullopt;
  return d_.trackFile(next->filePath());
}

void PlaybackController::offerNext() { d_.player.setNext(upcomingFile()); }

// Judges the queue's current item, so it must run before the queue moves. Unforced, 2.5 s of a 200
// s track is no listen, while 2.5 s of a 2.8 s track is one. The flag is cleared even when nothing
// was counted, so that the same stretch of playing is not judged twice.
void PlaybackController::recordListen(bool force, std::optional<double> atSeconds) {
  const std::optional<QueueItem> current = d_.queue.state().current();
  if (!current || (!force && !playedSinceRecord_)) return;
  const double p = atSeconds.value_or(wholeMillisAsSeconds(d_.player.position()));
  // The player's length comes first; the stored one stands in while the player reports none.
  const double d = d_.player.duration() > 0us ? wholeMillisAsSeconds(d_.player.duration())
                                              : double(current->durationMs()) / 1000.0;
  // mayCountListenOf must stay last in the condition: it notes the time as it answers, and a
  // listen that fails the other tests would otherwise block a real one within the next second.
  if ((force || p >= 3 || (d > 0 && d <= 3)) && mayCountListenOf(current->id()))
    writeLibrary("counting a listen", [&] { d_.tracks.recordPlay(current->id(), p); });
  playedSinceRecord_ = false;
}

// Old entries are removed first, so an entry that remains is less than 1000 ms old. After a listen
// at 5000 ms, one at 5400 is refused and one at 6000 counts; the refusal does not renew the time.
bool PlaybackController::mayCountListenOf(const QString& trackId) {
  const qint64 now = d_.clock.monotonicMs();
  lastListenMs_.removeIf([now](const auto& listen) { return now - listen.value() >= kListensApartMs; });
  if (lastListenMs_.contains(trackId)) return false;
  lastListenMs_.insert(trackId, now);
  return true;
}

// With a stored length of 200 s, an end at 198.5 s fits and one at 150 s does not. An item without
// a stored length never fits, whatever the end, which lets correctLength fill it in.
bool PlaybackController::endedAtItsLength(const QueueItem& item, Micros endedAt) {
  const Micros stored = std::chrono::milliseconds(item.durationMs());
  return item.durationMs() >= 1 && (endedAt <= 0us || std::chrono::abs(endedAt - stored) <= kLengthTolerance);
}

void PlaybackController::correctLength(const QueueItem& item, Micros endedAt) {
  // The test for an untold end is needed here as well: for an item without a stored length
  // endedAtItsLength answers false, and a length of 0 would be written.
  if (endedAt <= 0us || endedAtItsLength(item, endedAt)) return;
  const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(endedAt).count();
  qCInfo(lcPlayback).noquote() << QStringLiteral("playback: a file ended at %1 ms, not at its stored %2 ms")
                                      .arg(ms)
                                      .arg(item.durationMs());
  writeLibrary("correcting a length", [&] { d_.tracks.updateDuration(item.id(), ms); });
  // The queue's items carry their own length, which recordListen and the crossfade timing read, so
  // the library alone is not enough.
  d_.queue.updateDuration(item.id(), ms);
}

// Gives a point only for items of at least 15 minutes with more than 10 s of saved progress. A
// track the library does not find counts as progress 0 and starts at the beginning.
std::optional<Micros> PlaybackController::resumePoint(const QueueItem& item) const {
  if (item.durationMs() < kResumableFromMs) return std::nullopt;
  const std::optional<Track> track = d_.tracks.byId(item.id());
  const double progress = track ? track->lastPlayedProgress : 0;
  if (progress <= kResumeAboveSeconds) return std::nullopt;
  return std::chrono::seconds(std::llround(progress));
}

// Clears the progress in both places it is kept, the library for resumePoint and the session for
// the next start, so that a finished track does not resume near its end.
void PlaybackController::resetProgress(const std::optional<QueueItem>& item) {
  if (!item) return;
  writeLibrary("resetting the progress", [&] { d_.tracks.saveProgress(item->id(), 0); });
  d_.session.savePosition(item->id(), 0us);
}

// Both questions are asked before anything changes, so a cancelled one leaves the queue, the
// player and the listen count as they were.
Task<bool> PlaybackController::playContext(QList<Track> tracks, int startIndex, bool shuffled) {
  if (tracks.isEmpty()) co_return false;
  if (d_.queue.state().inQueueMode) {
    const bool replace = co_await d_.prompts.confirmQueueReset();
    if (!replace) co_return false;
  }
  // The list is known not to be empty here, which the clamp needs for its upper bound. In a list
  // of 10, -1 becomes 0 and 12 becomes 9.
  const int start = std::clamp(startIndex, 0, int(tracks.size()) - 1);
  const QList<QueueItem> items = queueItemsOf(tracks, d_.tracks);
  std::optional<Micros> resume;
  // A shuffled start asks no resume question and opens its first item from the beginning.
  if (!shuffled) resume = resumePoint(items[start]);
  if (resume) {
    const std::optional<ResumeAnswer> answer = co_await d_.prompts.askResume();
    if (!answer) co_return false;
    if (*answer == ResumeAnswer::fromStart) resume.reset();
  }
  // The listen belongs to the track that played until now, so it is settled before setQueue
  // replaces the current item.
  recordListen(false);
  d_.queue.setQueue(items, shuffled ? std::optional<bool>(true) : std::nullopt, start);
  co_await openCurrent(resume);
  co_return true;
}

Task<void> PlaybackController::next() {
  recordListen(false);
  d_.queue.next(true);
  co_await openCurrent();
}

Task<void> PlaybackController::previous() {
  // At 4 s this restarts the track, at 2 s it moves back. A restart settles no listen, as the
  // queue stays on the same item.
  if (d_.player.position() > 3s) {
    co_await d_.player.seek(0us);
    co_return;
  }
  recordListen(false);
  d_.queue.previous();
  co_await openCurrent();
}

Task<void> PlaybackController::togglePlay() {
  const QueueState& queue = d_.queue.state();
  if (queue.isEmpty()) co_return;
  const std::optional<QueueItem> current = queue.current();
  // Nothing loaded (after a stop): open the current item where it was left, without asking.
  if (current && d_.player.duration() == 0us) {
    co_await openCurrent(resumePoint(*current));
    co_return;
  }
  co_await d_.player.togglePlay();
}

Task<void> PlaybackController::seek(Micros position) { co_await d_.player.seek(position); }

Task<void> PlaybackController::playQueueItem(int index) {
  recordListen(false);
  d_.queue.jumpTo(index);
  co_await openCurrent();
}

Task<void> PlaybackController::removeFromQueue(int index) {
  // Read before the removal, since removeAt may change the current index.
  const bool wasCurrent = index == d_.queue.state().currentIndex;
  const std::optional<QueueItem> nowCurrent = d_.queue.removeAt(index);
  if (!wasCurrent) co_return;
  if (nowCurrent)
    co_await openCurrent();
  else
    co_await d_.player.stop();
}

Task<void> PlaybackController::clearQueue() {
  d_.queue.clearKeepingCurrent();
  co_return;
}

Task<void> PlaybackController::handleTracksDeleted(QSet<QString> ids) {
  if (d_.queue.state().isEmpty()) co_return;
  // The current item is taken before removeAll; afterwards the queue may point at another one and
  // the deleted track could no longer be recognised.
  const std::optional<QueueItem> current = d_.queue.state().current();
  const bool currentGone = current && ids.contains(current->id());
  d_.queue.removeAll(ids);
  if (!currentGone) co_return;
  if (d_.queue.state().current())
    co_await openCurrent();
  else
    co_await d_.player.stop();
}

Task<void> PlaybackController::restoreSession() {
  co_await d_.session.restore();
  offerNext();
}

// Runs on each position the player tells. Played time and progress are noted first, and that also
// goes on during a crossfade; only the decision to start one is skipped then.
void PlaybackController::onPosition(Micros position) {
  if (d_.player.isPlaying()) playedSinceRecord_ = true;
  lastPosition_ = position;
  maybeSaveProgress(position);
  // crossfadeStarting_ covers the wait inside crossfadeToNext, when further positions arrive and
  // would otherwise start a second crossfade.
  if (crossfadeStarting_ || d_.player.isCrossfading() || !d_.player.isPlaying()) return;
  const std::optional<QueueItem> next = d_.queue.peekNext();
  if (!next) return;
  std::optional<Micros> nextDuration;
  // A stored length below 1 ms means unknown and is passed on as none, not as a track of zero
  // length.
  if (next->durationMs() >= 1) nextDuration = std::chrono::milliseconds(next->durationMs());
  const Micros duration = d_.player.duration();
  if (shouldStartCrossfade(duration, nextDuration, position, d_.crossfade.seconds()))
    runInBackground(crossfadeToNext(duration - position), lcPlayback, QStringLiteral("crossfade"));
}

// Saves at most once in 5000 ms: after a save at 10 000 ms, a position at 12 000 is skipped and
// one at 15 000 is saved. The library and the session both get it.
void PlaybackController::maybeSaveProgress(Micros position) {
  const qint64 now = d_.clock.monotonicMs();
  if (now - lastProgressSaveMs_ < kProgressEveryMs) return;
  lastProgressSaveMs_ = now;
  const std::optional<QueueItem> current = d_.queue.state().current();
  if (!current) return;
  // Whole seconds only, rounded down: 12.9 s is saved as 12.
  const double seconds = double(position.count() / 1'000'000);
  writeLibrary("saving the progress", [&] { d_.tracks.saveProgress(current->id(), seconds); });
  d_.session.savePosition(current->id(), position);
}

// The listen is counted before the wait, while the player still reports the outgoing track's
// position. The progress is reset after it, because positions told during the wait can still save
// progress for that track. If the player throws, the queue moves on all the same and the next item
// is opened without a fade.
Task<void> PlaybackController::crossfadeToNext(Micros remaining) {
  crossfadeStarting_ = true;
  recordListen(true);
  const std::optional<QueueItem> outgoing = d_.queue.state().current();
  const std::optional<QueueItem> next = d_.queue.peekNext();
  bool started = false;
  if (next) {
    try {
      co_await d_.player.crossfadeTo(d_.trackFile(next->filePath()), remaining);
      started = true;
    } catch (const std::exception& e) {
      qCWarning(lcPlayback).noquote() << QStringLiteral("playback: crossfade failed: %1").arg(e.what());
    }
    // The queue moves only now: a crossfade that did not start falls back to a plain open.
    resetProgress(outgoing);
    d_.queue.next(false);
    playedSinceRecord_ = false;
    lastPosition_ = 0us;
  }
  // Cleared before the fallback open, so that a crossfade can be started again from the file
  // opened there.
  crossfadeStarting_ = false;
  if (next && !started) co_await openCurrent();
}

// The player still holds the finished file here, so its position tells where the track ended. The
// progress, the listen and the length are settled for that item before the queue moves.
Task<void> PlaybackController::onTrackCompleted() {
  const std::optional<QueueItem> finished = d_.queue.state().current();
  resetProgress(finished);
  recordListen(true);
  if (finished) correctLength(*finished, d_.player.position());
  if (d_.queue.next(false)) {
    co_await openCurrent();
    co_return;
  }
  // End of the queue: the last track stays loaded at its start.
  co_await d_.player.pause();
  co_await d_.player.seek(0us);
}

// Here the player already plays the next file while the queue still points at the finished one. A
// 200 s track last told at 199.8 s therefore records 200 s; one last told at 150 s records 150 s
// and gets that as its stored length.
Task<void> PlaybackController::onAdvanced(QString path) {
  const std::optional<QueueItem> finished = d_.queue.state().current();
  // Peeked before the queue moves, to compare below the file the queue meant with the one the
  // engine went on to.
  const std::optional<QueueItem> expected = d_.queue.peekNext();
  // Takes the finished file's last position and sets the field to zero in one step, so that it
  // cannot be mistaken for the next file's.
  const Micros endedAt = std::exchange(lastPosition_, 0us);
  resetProgress(finished);
  // The player's position already belongs to the next file; the finished one played to its end,
  // which is its stored length unless the last position told for it is far from that.
  if (finished && endedAtItsLength(*finished, endedAt))
    recordListen(true, double(finished->durationMs()) / 1000.0);
  else
    recordListen(true, wholeMillisAsSeconds(endedAt));
  if (finished) correctLength(*finished, endedAt);
  if (!d_.queue.next(false)) {
    // The queue ended just before the engine went on: the last track stays loaded at its start.
    if (finished) co_await d_.player.open(d_.trackFile(finished->filePath()), std::nullopt, false);
    co_return;
  }
  playedSinceRecord_ = false;
  // The upcoming item changed just before the engine went on: the right one replaces it.
  if (!expected || d_.trackFile(expected->filePath()) != path) {
    co_await openCurrent();
    co_return;
  }
  // The engine has used up the file it was given, so the one after it is handed over now.
  offerNext();
}

void PlaybackController::onDuration(Micros duration) {
  const std::optional<QueueItem> current = d_.queue.state().current();
  // Fills in an unknown length only. A known one is not touched here, even if the player
  // disagrees; correctLength settles that once the file has played out.
  if (duration <= 0us || !current || current->durationMs() >= 1) return;
  const qint64 ms = duration.count() / 1000;
  writeLibrary("storing a duration", [&] { d_.tracks.updateDuration(current->id(), ms); });
  d_.queue.updateDuration(current->id(), ms);
}

// After a notice at 1000 ms, an error at 3000 is silent and one at 4000 shows again. Silent errors
// do not extend the pause, so a long run of failures still shows one now and then.
void PlaybackController::onPlayerError() {
  const qint64 now = d_.clock.monotonicMs();
  if (lastErrorNoticeMs_ && now - *lastErrorNoticeMs_ < kErrorNoticeEveryMs) return;
  lastErrorNoticeMs_ = now;
  if (const std::optional<QueueItem> current = d_.queue.state().current())
    d_.notices.showNotice(qlm::tr("Could not play %@", {current->title()}), QStringLiteral("error"));
}

// The values are matched to the fields of PlaybackDependencies by position, so their order must
// follow the struct's.
std::shared_ptr<PlaybackController> makePlaybackController(ProviderContainer& c) {
  return std::make_shared<PlaybackController>(PlaybackDependencies{
      c.read(playerServiceProvider), c.read(queueControllerProvider), c.read(trackRepositoryProvider),
      c.read(playbackSessionProvider), c.read(playbackPromptsProvider), c.read(userNoticesProvider),
      c.read(crossfadeSecondsProvider), c.read(clockProvider), c.read(trackFileResolverProvider)});
}

}  // namespace qlm
