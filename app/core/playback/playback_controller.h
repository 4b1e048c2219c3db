#pragma once
// PlaybackController joins the play queue to the audio player service. Every user action that
// starts, skips or removes tracks goes through it: it moves the queue, opens the current item,
// counts listens, saves the playback progress, offers to resume long tracks, starts crossfades,
// advances at the end of a track, fills in unknown durations and reports files that cannot be
// played. Without a crossfade it hands the player the upcoming item's file ahead of time, so that
// the next track starts without a gap, and hands it again whenever the upcoming item changes.
// Screens read the queue and the player status, not this object.
//
// The listen rule: before the queue moves away from a track that has played since the last
// decision, a listen is recorded when its position is at least 3 s or the track is at most 3 s long;
// at the end of a track and at the start of a crossfade it is recorded regardless. Two listens of
// one track are at least a second apart: a file of a few milliseconds under repeat-one comes round
// dozens of times a second, and that is one listen a second, not one a loop. A listen holds the
// seconds the track reached; a file that played out far from its stored length (a header that lies
// about it) records where it really ended, and that becomes its stored length.
//
// UI thread only. Operations are tasks; library write failures are logged, never thrown.

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

#include "core/audio/audio_player_service.h"
#include "core/db/track_repository.h"
#include "core/playback/crossfade_seconds.h"
#include "core/playback/playback_prompts.h"
#include "core/playback/playback_session.h"
#include "core/playback/queue_controller.h"
#include "core/playback/track_file_resolver.h"
#include "core/ui/user_notices.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qlm {

struct PlaybackDependencies {
  AudioPlayerService& player;
  QueueController& queue;
  TrackRepository& tracks;
  PlaybackSession& session;
  PlaybackPrompts& prompts;
  UserNotices& notices;
  CrossfadeSeconds& crossfade;
  Clock& clock;
  TrackFileResolver trackFile;
};

class PlaybackController : public QObject {
  Q_OBJECT
 public:
  /// Every collaborator must outlive the controller.
  explicit PlaybackController(PlaybackDependencies deps);

  /// Plays `tracks` from `startIndex`; false when the list is empty or the user declined the queue
  /// reset or cancelled the resume question.
  Task<bool> playContext(QList<Track> tracks, int startIndex = 0, bool shuffled = false);
  Task<void> next();
  /// Moves back within the first 3 s of a track, else restarts it.
  Task<void> previous();
  Task<void> togglePlay();
  Task<void> seek(Micros position);
  Task<void> playQueueItem(int index);
  Task<void> removeFromQueue(int index);
  Task<void> clearQueue();
  /// After tracks were deleted from the library: drops them from the queue and never reopens them.
  Task<void> handleTracksDeleted(QSet<QString> ids);
  /// Start-up's restore of the saved session (PlaybackSession::restore); the restored item's
  /// next file is handed ahead, as after every open, so that the first change of song is gapless.
  Task<void> restoreSession();

 private:
  Task<void> openCurrent(std::optional<Micros> startAt = std::nullopt);
  /// `atSeconds` stands for the player's position when that already belongs to the next file.
  void recordListen(bool force, std::optional<double> atSeconds = std::nullopt);
  /// The file that should follow the current one without a gap; none during a crossfade setting.
  std::optional<QString> upcomingFile() const;
  void offerNext();
  std::optional<Micros> resumePoint(const QueueItem& item) const;
  void resetProgress(const std::optional<QueueItem>& item);
  /// Whether the track may count a listen now: none of it within the last second.
  bool mayCountListenOf(const QString& trackId);
  /// Whether a file that played out at `endedAt` ended where its stored length says (an end that
  /// was never told counts as there).
  static bool endedAtItsLength(const QueueItem& item, Micros endedAt);
  /// Stores where the file really ended as its length, when that is far from the stored one.
  void correctLength(const QueueItem& item, Micros endedAt);
  void onPosition(Micros position);
  void maybeSaveProgress(Micros position);
  Task<void> crossfadeToNext(Micros remaining);
  Task<void> onTrackCompleted();
  Task<void> onAdvanced(QString path);
  void onDuration(Micros duration);
  void onPlayerError();

  PlaybackDependencies d_;
  // None until the first notice: the first error always shows, however early the clock reads.
  std::optional<qint64> lastErrorNoticeMs_;
  qint64 lastProgressSaveMs_ = 0;
  bool crossfadeStarting_ = false;
  bool playedSinceRecord_ = false;
  // The last position told for the file that plays now: where a file that the engine went on from
  // ended, since the player's position then belongs to the next one.
  Micros lastPosition_{0};
  // When each track last counted a listen (monotonic ms); only those of the last second are kept.
  QHash<QString, qint64> lastListenMs_;
};

std::shared_ptr<PlaybackController> makePlaybackController(ProviderContainer& c);

inline const Provider<PlaybackController> playbackControllerProvider{"playbackControllerProvider",
                                                                     makePlaybackController};

}  // namespace qlm
