/*
 * Carries the queue and the playing position over to the next start in two preferences, the list
 * of track ids and a small JSON object with the rest. Queue changes and position saves merge their
 * own fields into one object in memory, and the whole object is then written. Restoring reads
 * both, rebuilds the items from the loaded tracks, hands them to the queue and opens the current
 * one at its saved position.
 */
#include "core/playback/playback_session.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

#include "core/playback/playback_controller.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

// The JSON fields and the keys older versions stored them under, in this order.
const QList<QPair<QString, QString>>& legacyKeys() {
  static const QList<QPair<QString, QString>> keys{
      {"index", "last_session_index"},
      {"posTrack", "last_session_pos_track"},
      {"posSeconds", "last_session_pos_seconds"},
      {"shuffle", "last_session_shuffle"},
      {"shuffleFromPlayer", "last_session_shuffle_from_player"},
      {"inQueueMode", "last_session_in_queue_mode"},
      {"repeat", "last_session_repeat"},
  };
  return keys;
}

// A missing value and a string list both become null, which integerOf and flagOf later read as no
// number and false.
QJsonValue jsonOf(const std::optional<PrefValue>& value) {
  if (!value) return QJsonValue::Null;
  return std::visit(
      [](const auto& v) -> QJsonValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, QStringList>)
          return QJsonValue::Null;
        else
          return QJsonValue(v);
      },
      *value);
}

// JSON numbers are doubles: 2.0 gives 2, while 2.5 gives none and the caller's default applies.
std::optional<qint64> integerOf(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (d != std::floor(d)) return std::nullopt;
  return qint64(d);
}

bool flagOf(const QJsonValue& v) { return v.isBool() && v.toBool(); }

}  // namespace

PlaybackSession::PlaybackSession(QueueController& queue, PreferenceStore& store, PrefsWriter& writer,
                                 TrackRepository& tracks, AudioPlayerService& player,
                                 TrackFileResolver trackFile)
    : queue_(queue),
      store_(store),
      writer_(writer),
      tracks_(tracks),
      player_(player),
      trackFile_(std::move(trackFile)) {
  connect(&queue_, &QueueController::stateChanged, this, &PlaybackSession::saveQueue);
}

QJsonObject PlaybackSession::readState() const {
  if (const auto text = store_.getString(kStateKey)) {
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();  // corrupt: the next write replaces it
  }
  // The old keys are read only when the new one is absent, so they cannot override a newer state.
  QJsonObject legacy;
  for (const auto& [field, key] : legacyKeys()) legacy.insert(field, jsonOf(store_.value(key)));
  return legacy;
}

// Reads the store once, on first use; from then on the object in memory is the one that counts.
const QJsonObject& PlaybackSession::state() {
  if (!state_) state_ = readState();
  return *state_;
}

// Merges the changed fields over the others and says whether a write is needed. A state that came
// from the old keys may equal the merged one, so the test for the stored key makes sure it is
// still written once in the new form.
bool PlaybackSession::takeState(const QJsonObject& changed) {
  QJsonObject next = state();
  for (auto it = changed.begin(); it != changed.end(); ++it) next.insert(it.key(), it.value());
  if (next == *state_ && store_.contains(kStateKey)) return false;
  state_ = next;
  return true;
}

// Needs state_ to be filled; both callers run takeState first, which sees to that.
QString PlaybackSession::stateText() const {
  return QString::fromUtf8(QJsonDocument(*state_).toJson(QJsonDocument::Compact));
}

// Called only after a write of the new state has been requested. The flag keeps the keys from
// being looked up again on every later write.
void PlaybackSession::forgetLegacyKeys() {
  if (legacyRemoved_) return;
  legacyRemoved_ = true;
  for (const auto& [field, key] : legacyKeys())
    if (store_.contains(key))
      runInBackground(store_.remove(key), lcPlayback, QStringLiteral("forget an old session key"));
}

void PlaybackSession::writeState(const QJsonObject& changed) {
  if (!takeState(changed)) return;
  writer_.putString(kStateKey, stateText());
  forgetLegacyKeys();
}

void PlaybackSession::saveQueue() {
  const QueueState& s = queue_.state();
  const QJsonObject changed{{"index", s.currentIndex},
                            {"shuffle", s.shuffleEnabled},
                            {"shuffleFromPlayer", s.shuffleFromPlayer},
                            {"inQueueMode", s.inQueueMode},
                            {"repeat", int(s.repeatMode)}};
  // Most changes (the current item, repeat, shuffle's flags) keep the very list of items whose ids
  // were last compared: its ids are those already written, and 100 000 of them need no new look.
  std::optional<QStringList> newIds;
  // comparedItems_ holds a share of the list, so Qt's copy-on-write gives the queue a new buffer
  // as soon as it edits its items. A buffer still shared therefore means unchanged items.
  if (!comparedItems_ || !s.items.isSharedWith(*comparedItems_)) {
    comparedItems_ = s.items;
    newIds = changedIds(s.items);
  }
  if (!newIds) return writeState(changed);
  // A new order goes to disk in one write with the index into it, so that a crash never pairs
  // the new order with the index of the old one (another song than the one playing).
  takeState(changed);
  // The state text goes out with the ids below. An older text for this key, written later by the
  // writer, would put the old index beside the new ids.
  writer_.drop(kStateKey);
  runInBackground(store_.setMany({{kIdsKey, *newIds}, {kStateKey, stateText()}}), lcPlayback,
                  QStringLiteral("save the session"));
  forgetLegacyKeys();
}

// Order counts: a, b turned into b, a is a change. The ids are noted as written as soon as they
// are returned, so the caller has to write them.
std::optional<QStringList> PlaybackSession::changedIds(const QList<QueueItem>& items) {
  QStringList ids;
  ids.reserve(items.size());
  for (const auto& item : items) ids << item.id();
  if (ids == writtenIds_) return std::nullopt;
  writtenIds_ = ids;
  return ids;
}

// The track id is saved with the seconds so that restore can tell whether they belong to the
// current item. Seconds are cut to whole ones, so 83.2 and 83.7 give the same state and the second
// needs no write.
void PlaybackSession::savePosition(const QString& trackId, Micros position) {
  writeState({{"posTrack", trackId}, {"posSeconds", double(position.count() / 1'000'000)}});
}

Task<void> PlaybackSession::restore() {
  const QStringList ids = store_.getStringList(kIdsKey).value_or(QStringList());
  if (ids.isEmpty()) co_return;
  // The items come from the tracks in memory, whose texts they share, instead of a read of the
  // library file per id.
  Task<> loaded = tracks_.untilLoaded();
  co_await guarded(this, std::move(loaded));
  QList<QueueItem> items;
  items.reserve(ids.size());
  for (const QString& id : ids) {
    const TrackPtr track = tracks_.loadedById(id);
    if (!track) co_return;  // a deleted track: restore nothing
    items << QueueItem(track);
  }
  // This refers to the live state, not a copy. The queue's fields are read before restoreSession,
  // whose change signal can lead to saveQueue; the position fields are read after it, and
  // saveQueue leaves those alone.
  const QJsonObject& saved = state();
  RestoredQueue restored;
  // A saved index of 7 with 5 items becomes 4, and a missing one 0. The ids are not empty here, so
  // the upper bound is at least 0.
  restored.currentIndex = int(std::clamp<qint64>(integerOf(saved["index"]).value_or(0), 0, items.size() - 1));
  // Limited to 0 to 2 before the cast, so a damaged number cannot become a repeat mode outside
  // that range.
  restored.repeatMode = RepeatMode(std::clamp<qint64>(integerOf(saved["repeat"]).value_or(0), 0, 2));
  restored.shuffleEnabled = flagOf(saved["shuffle"]);
  restored.shuffleFromPlayer = flagOf(saved["shuffleFromPlayer"]);
  restored.inQueueMode = flagOf(saved["inQueueMode"]);
  queue_.restoreSession(items, restored);
  const std::optional<QueueItem> current = queue_.state().current();
  if (!current) co_return;
  const QJsonValue posTrack = saved["posTrack"], posSeconds = saved["posSeconds"];
  const double seconds =
      posTrack.isString() && posTrack.toString() == current->id() ? posSeconds.toDouble(0) : 0;
  std::optional<Micros> startAt;
  // A saved position of 1 s or less opens the track without a start point.
  if (seconds > 1) startAt = std::chrono::seconds(std::llround(seconds));
  co_await player_.open(trackFile_(current->filePath()), startAt, false);
}

std::shared_ptr<PlaybackSession> makePlaybackSession(ProviderContainer& c) {
  return std::make_shared<PlaybackSession>(c.read(queueControllerProvider), c.read(sharedPreferencesProvider),
                                           c.read(prefsWriterProvider), c.read(trackRepositoryProvider),
                                           c.read(playerServiceProvider), c.read(trackFileResolverProvider));
}

Task<void> restorePlaybackSession(ProviderContainer& c) {
  // Goes through the controller, not straight to the session, so that the restored item's next
  // file is offered to the player too.
  co_await c.read(playbackControllerProvider).restoreSession();
}

}  // namespace qlm
