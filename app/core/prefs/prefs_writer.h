#pragma once
// Gathers the preference writes that playback makes many times in a row ("player_volume",
// "playback_speed", "eq_state_v1", "last_session_state") and writes them together, 600 ms after the
// first value queued while the writer was idle; a running timer is never restarted. `flush` writes
// at once (exit, disposal). A failed write loses nothing: its values become pending again, unless
// a newer value was queued or the key was dropped meanwhile, and go out with the next flush.
//
// UI thread only. Lives in the provider container; destroying it hands the pending values to the
// store, which finishes writing them before it is itself destroyed. A write under way does not
// keep the store, so the release of its last owner waits for that write too.

#include <map>
#include <memory>
#include <vector>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "core/utils/clock.h"
#include "core/utils/lifetime.h"
#include "core/utils/task.h"

namespace qlm {

class PrefsWriter {
 public:
  static constexpr qint64 kDelayMs = 600;

  PrefsWriter(std::shared_ptr<PreferenceStore> store, std::shared_ptr<Clock> clock);
  ~PrefsWriter();
  PrefsWriter(const PrefsWriter&) = delete;
  PrefsWriter& operator=(const PrefsWriter&) = delete;

  /// Queues a value; a key already pending keeps its place and takes the new value.
  void put(const QString& key, PrefValue value);
  void putString(const QString& key, const QString& v) { put(key, v); }
  void putDouble(const QString& key, double v) { put(key, v); }
  void putInt(const QString& key, qint64 v) { put(key, v); }
  void putBool(const QString& key, bool v) { put(key, v); }

  /// Writes every pending value now, in the order their keys were first queued, in one write of
  /// the preference file. Completes when written, together with any write the timer began before;
  /// throws FileError when the write failed.
  Task<> flush();

  /// Forgets the pending value of `key` without writing it (also one that an unfinished flush
  /// would otherwise queue again after a failure).
  void drop(const QString& key);

  bool hasPending() const { return !pending_.empty(); }

 private:
  using Entries = std::vector<std::pair<QString, PrefValue>>;
  void onTimer();
  void requeueAfterFailure(Entries written, quint64 dropMarkAtStart);

  std::shared_ptr<PreferenceStore> store_;
  std::shared_ptr<Clock> clock_;
  Entries pending_;
  std::unique_ptr<ClockTimer> timer_;
  int writesUnderWay_ = 0;
  quint64 dropCounter_ = 0;
  std::map<QString, quint64> lastDrop_;
  Lifetime lifetime_;
};

inline const Provider<PrefsWriter> prefsWriterProvider{
    "prefsWriterProvider", [](ProviderContainer& c) {
      return std::make_shared<PrefsWriter>(c.shared(sharedPreferencesProvider), c.shared(clockProvider));
    }};

}  // namespace qlm
