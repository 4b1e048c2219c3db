#pragma once
// PlaybackSession saves the play queue and the playback position so that the next start puts the
// player back where the user left it. It follows every queue change by itself; the playback
// controller tells it the position. New ids go to "last_session_ids" at once, in one write with
// the rest, one JSON object in "last_session_state"; a change of the rest alone (the current
// index, the position saved every few seconds) goes through the preference writer, and as the
// store keeps a long list of ids in a file of its own, it rewrites only the small preference
// file. Older versions kept the same values in seven "last_session_*" keys: they are read when
// the JSON is absent and removed after its first write. UI thread only.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <optional>

#include "core/audio/audio_player_service.h"
#include "core/db/track_repository.h"
#include "core/playback/queue_controller.h"
#include "core/playback/track_file_resolver.h"
#include "core/prefs/prefs_writer.h"
#include "core/utils/task.h"

namespace qlm {

class PlaybackSession : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kIdsKey = "last_session_ids";
  static constexpr const char* kStateKey = "last_session_state";

  /// Every collaborator must outlive the session.
  PlaybackSession(QueueController& queue, PreferenceStore& store, PrefsWriter& writer,
                  TrackRepository& tracks, AudioPlayerService& player, TrackFileResolver trackFile);

  /// Records that track `trackId` is at `position`.
  void savePosition(const QString& trackId, Micros position);
  /// Rebuilds the saved queue, once the library is read into memory, and loads its current item
  /// paused at the saved position. Restores nothing when a saved track is gone from the library.
  Task<void> restore();

 private:
  void saveQueue();
  /// The ids of `items` when they differ from those last written, which they then become.
  std::optional<QStringList> changedIds(const QList<QueueItem>& items);
  const QJsonObject& state();
  QJsonObject readState() const;
  /// Merges the changed fields into the state; false when that leaves the saved state as it is.
  bool takeState(const QJsonObject& changed);
  QString stateText() const;
  void writeState(const QJsonObject& changed);
  void forgetLegacyKeys();

  QueueController& queue_;
  PreferenceStore& store_;
  PrefsWriter& writer_;
  TrackRepository& tracks_;
  AudioPlayerService& player_;
  TrackFileResolver trackFile_;
  std::optional<QJsonObject> state_;
  std::optional<QList<QueueItem>> comparedItems_;
  std::optional<QStringList> writtenIds_;
  bool legacyRemoved_ = false;
};

std::shared_ptr<PlaybackSession> makePlaybackSession(ProviderContainer& c);

/// Start-up's session restore: creates the playback controller (so it follows the engine from the
/// first moment) and restores the saved session through it.
Task<void> restorePlaybackSession(ProviderContainer& c);

inline const Provider<PlaybackSession> playbackSessionProvider{"playbackSessionProvider",
                                                               makePlaybackSession};

}  // namespace qlm
