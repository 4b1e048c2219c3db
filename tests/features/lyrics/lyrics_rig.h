#pragma once
// A lyrics controller over real parts: a queue, a lyrics store in a temporary folder, the lyrics
// service with its LRCLIB client talking to a loopback stand-in, preferences in a file, and a
// fake clock for the reload pause. The file tags that the service reads are a table of the rig.

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/di/provider.h"
#include "core/lyrics/bool_pref.h"
#include "core/lyrics/lyrics_service.h"
#include "core/lyrics/lyrics_store.h"
#include "core/playback/queue_controller.h"
#include "core/prefs/preference_store.h"
#include "core/theme/reduced_motion.h"
#include "features/lyrics/lyrics_active_range.h"
#include "features/lyrics/lyrics_controller.h"
#include "features/lyrics/lyrics_notices.h"
#include "support/fake_clock.h"
#include "support/fake_lrclib_server.h"

namespace qlm::test {

/// A queue item whose stored path is "/songs/<id>.mp3".
QueueItem lyricsItem(const QString& id, const QString& title = QStringLiteral("Song"),
                     const QString& artist = QStringLiteral("Band"), qint64 durationMs = 200'000);

struct LyricsRig {
  explicit LyricsRig(bool panelVisible = true, bool autoSearch = false);
  ~LyricsRig();

  /// Makes `items` the queue with `index` current.
  void play(const QList<QueueItem>& items, int index = 0);
  /// Lets the reload pause pass and waits until the panel leaves the loading state.
  void settle();
  /// The panel state, when it holds an alternative of type T; null otherwise.
  template <class T>
  const T* panelAs() const {
    return std::get_if<T>(&controller->state().panel);
  }
  /// The record stored for the track, read from its file.
  std::optional<StoredLyrics> recordOf(const QString& trackId);

  QTemporaryDir dir;
  FakeLrclibServer server;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<PreferenceStore> prefs;
  std::shared_ptr<LyricsStore> store;
  QueueController queue{QRandomGenerator(7)};
  std::unique_ptr<LyricsService> service;
  std::unique_ptr<BoolPref> panelVisible, autoSearch;
  LyricsNotices notices;
  /// What the file tags hold, by path on disk ("/disk/<id>.mp3"); each read is recorded.
  QHash<QString, QString> tags;
  QStringList tagReads;
  qint64 engineDurationMs = 0;
  QStringList noticeTexts;
  std::unique_ptr<LyricsController> controller;
  /// The playback position the active range reads.
  qint64 positionMs = 0;
  std::unique_ptr<LyricsActiveRange> activeRange;
  /// The desktop's wish for reduced motion, never asked of the real desktop.
  std::shared_ptr<ReducedMotion> motion = std::make_shared<ReducedMotion>(false);
  /// Holds the rig's parts (not owning them) for the lyrics sheets and the panel model.
  ProviderContainer container;
};

}  // namespace qlm::test
