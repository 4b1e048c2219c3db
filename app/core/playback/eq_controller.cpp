/*
 * Turns each equalizer change into a whole new state, which is stored and sent to the player as a
 * filter graph and a pre-gain. Single choices are written and sent at once, while slider moves
 * pass through the preference writer and a restarted timer. Both paths compute the engine values
 * from the state held here and check the shared availability flag before sending or scheduling.
 * The start-up probe sets that flag, and a later filter failure clears it.
 */
#include "core/playback/eq_controller.h"

#include <QUuid>
#include <algorithm>
#include <cmath>

#include "core/playback/eq_filter_chain.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

struct EngineValues {
  QString chain;
  double preGainDb = 0;
};

EngineValues engineValuesFor(const EqState& state, const EqGains& gains) {
  // Off gives an empty chain and 0 dB, which removes the graph instead of leaving the last one
  // running.
  if (!state.isOn) return {};
  return {buildAfChain(engineBandGains(gains, state.bass, state.treble)),
          enginePreGainDb(state.preamp, state.bass, state.treble)};
}

// Takes the values by copy, so the coroutine owns them while the chain call is pending. The
// pre-gain follows only when that call ends without throwing.
Task<> send(AudioPlayerService& player, EngineValues values) {
  co_await player.setAudioFilterChain(values.chain);
  player.setPreGainDb(values.preGainDb);
}

// A write that fails leaves the value in the store's memory; the next write of the file takes it.
Task<> writeNow(PreferenceStore& store, QString key, QString text) {
  try {
    // A failure is logged and not passed on, so the caller still goes on to the player.
    co_await store.setString(key, text);
  } catch (const std::exception& e) {
    qCWarning(lcAudio).noquote() << "equalizer: writing" << key << "failed:" << e.what();
  }
}

// Whether the engine takes the filter graph the equalizer needs; the graph is cleared again.
Task<bool> acceptsTheEqualizerGraph(AudioPlayerService& player) {
  bool accepted = false;
  try {
    co_await guarded(&player, player.setAudioFilterChain(kEqProbeChain));
    // The absence of an exception is not enough: the chain is read back and must contain the
    // filter graph.
    accepted = player.audioFilterChain().contains(QLatin1String("lavfi"));
    co_await player.setAudioFilterChain(QString());
  } catch (const std::exception& e) {
    qCWarning(lcAudio).noquote() << "equalizer: the engine refused the probe graph:" << e.what();
  }
  co_return accepted;
}

}  // namespace

EqController::EqController(Collaborators parts)
    : parts_(parts),
      userPresets_(parts.store),
      state_(
          EqState::fromJsonText(parts.store.getString(QString::fromLatin1(kStateKey)).value_or(QString()))) {}

EqController::~EqController() = default;

void EqController::replace(EqState next) {
  // An equal state gives no signal, but the callers store and apply it all the same.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

Task<> EqController::setEnabled(bool on) {
  EqState next = state_;
  next.isOn = on;
  replace(next);
  co_await persistAndApplyNow();
}

Task<> EqController::applyPreset(QString id) {
  EqState next = state_;
  next.presetId = id;
  next.preamp = next.bass = next.treble = 0;
  replace(next);
  co_await persistAndApplyNow();
}

void EqController::setBandGain(int band, double gain) {
  if (band < 0 || band >= kEqBandCount || !std::isfinite(gain)) return;
  EqState next = state_;
  // The first move away from another preset copies that preset's gains over the old custom curve.
  // With Rock selected (5.0, 4.0, 3.0, ...), setting band 0 to 6 gives 6.0, 4.0, 3.0, ...
  next.customGains = state_.presetId == kCustomPresetId ? state_.customGains : currentGains();
  next.customGains[band] = std::clamp(gain, -kEqBandLimit, kEqBandLimit);
  next.presetId = kCustomPresetId;
  next.bass = next.treble = 0;
  replace(next);
  persistAndApplyLater();
}

void EqController::setPreamp(double db) {
  // Clamping would not stop NaN, and JSON writes it as null, which would make the whole stored
  // state unreadable.
  if (!std::isfinite(db)) return;
  EqState next = state_;
  next.preamp = std::clamp(db, -kEqPreampLimit, kEqPreampLimit);
  next.bass = next.treble = 0;
  replace(next);
  persistAndApplyLater();
}

void EqController::setBass(double amount) {
  if (!std::isfinite(amount)) return;
  EqState next = state_;
  next.bass = std::clamp(amount, -kEqBoostLimit, kEqBoostLimit);
  next.preamp = 0;
  // Flat's zero gains leave the boosts alone to shape the bands: a bass of 10 gives +9 dB at 64
  // Hz, +10 at 125 Hz and -1 at 250 Hz. The treble amount stays as it was.
  next.presetId = kFlatPresetId;
  replace(next);
  persistAndApplyLater();
}

void EqController::setTreble(double amount) {
  if (!std::isfinite(amount)) return;
  EqState next = state_;
  next.treble = std::clamp(amount, -kEqBoostLimit, kEqBoostLimit);
  next.preamp = 0;
  next.presetId = kFlatPresetId;
  replace(next);
  persistAndApplyLater();
}

Task<EqPreset> EqController::saveUserPreset(QString title) {
  // The UUID keeps two presets with the same title apart.
  const EqPreset preset{
      QStringLiteral("p_%1_%2").arg(title, QUuid::createUuid().toString(QUuid::WithoutBraces)), title,
      state_.customGains, EqPreset::user, double(parts_.clock.nowMs())};
  try {
    co_await guarded(this, userPresets_.save(userPresets_.load() << preset));
  } catch (const std::exception& e) {
    qCWarning(lcAudio).noquote() << "equalizer: writing the user presets failed:" << e.what();
  }
  // Copied after the wait, so a change made while the presets were being saved is not undone.
  EqState next = state_;
  next.presetId = preset.id;
  replace(next);
  co_await persistAndApplyNow();
  co_return preset;
}

Task<> EqController::deleteUserPreset(QString id) {
  QList<EqPreset> kept = userPresets_.load();
  kept.removeIf([&](const EqPreset& p) { return p.id == id; });
  try {
    co_await guarded(this, userPresets_.save(kept));
  } catch (const std::exception& e) {
    qCWarning(lcAudio).noquote() << "equalizer: writing the user presets failed:" << e.what();
  }
  EqState next = state_;
  if (next.presetId == id) next.presetId = kFlatPresetId;
  replace(next);
  co_await persistAndApplyNow();
}

QList<EqPreset> EqController::presets() const {
  return eqPresetsInDisplayOrder(state_.customGains, userPresets_.load());
}

EqPreset EqController::presetById(const QString& id) const {
  const QList<EqPreset> all = presets();
  const auto found = std::find_if(all.begin(), all.end(), [&](const EqPreset& p) { return p.id == id; });
  // The list always holds the custom preset, so `first` has something to return, and timestamp 0
  // puts it ahead of the built-ins.
  return found != all.end() ? *found : all.first();
}

Task<> EqController::persistAndApplyNow() {
  const QString key = QString::fromLatin1(kStateKey);
  // An older copy still waiting in the writer must not overwrite this one later.
  parts_.writer.drop(key);
  // The write runs on a worker; a controller closed meanwhile has nothing left to send.
  co_await guarded(this, writeNow(parts_.store, key, state_.toJsonText()));
  // Computes from the state as it is after the write, so it includes changes made during the wait.
  co_await applyNow();
}

void EqController::persistAndApplyLater() {
  parts_.writer.putString(QString::fromLatin1(kStateKey), state_.toJsonText());
  applyLater();
}

Task<> EqController::applyNow() {
  // A waiting timer holds values computed earlier; it is dropped so that they cannot follow this
  // send and replace it.
  applyTimer_.reset();
  if (!parts_.available.get()) co_return;
  co_await send(parts_.player, engineValuesFor(state_, currentGains()));
}

void EqController::applyLater() {
  applyTimer_.reset();
  if (!parts_.available.get()) return;
  EngineValues values = engineValuesFor(state_, currentGains());
  // Each call replaces the timer: moves at 0, 20 and 40 ms lead to one send at about 90 ms, with
  // the last values.
  applyTimer_ = parts_.clock.startTimer(kApplyDelayMs, [this, values = std::move(values)] {
    applyTimer_.reset();
    runInBackground(send(parts_.player, values), lcAudio, QStringLiteral("send the equalizer"));
  });
}

Task<> EqController::applyAtStartup() {
  // Keeps a repeated call from connecting the failure handler twice.
  if (!watchingFilterFailures_) {
    watchingFilterFailures_ = true;
    connect(&parts_.player, &AudioPlayerService::audioFilterFailed, this,
            [this] { parts_.available.set(false); });
  }
  // A player closed while start-up still talks to its engines leaves nothing to apply.
  const bool accepted = co_await guarded(this, acceptsTheEqualizerGraph(parts_.player));
  parts_.available.set(accepted);
  // A failure here is only logged, because speed and volume must still reach the engines.
  if (accepted) {
    try {
      co_await guarded(this, applyNow());
    } catch (const std::exception& e) {
      qCWarning(lcAudio).noquote() << "equalizer: applying the stored equalizer failed:" << e.what();
    }
  }
  co_await guarded(this, parts_.speed.applyAtStartup());
  parts_.volume.applyAtStartup();
}

}  // namespace qlm
