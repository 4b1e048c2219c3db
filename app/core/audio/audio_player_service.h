#pragma once
// AudioPlayerService: the only way the application drives sound. Transport, volume with pre-gain,
// rate and the equalizer's filter chain act on the active engine; crossfadeTo fades into a file on a
// second engine. Operations that load, seek, pause, stop, change rate or filters, or dispose run on
// one serial chain in call order: each completes or fails for its own caller only, and the chain goes
// on. Volume setters and getters act at once. Signals carry the active engine's changes, on the UI
// thread, which is the only thread that may call the service.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "core/audio/micros.h"
#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class AudioPlayerService : public QObject {
  Q_OBJECT
 public:
  ~AudioPlayerService() override = default;

  /// Loads `path` in the active engine, playing or paused; seeks to `startAt` once the engine knows
  /// the duration (a start of zero or less counts as none; no seek when another open came first or
  /// the duration does not arrive within 5 s). Completes once the file plays (or stands paused at
  /// its start) or has failed to open; a file that fails reports an error, is never playing, and
  /// nothing handed to setNext follows it.
  virtual Task<void> open(QString path, std::optional<Micros> startAt = std::nullopt, bool play = true) = 0;
  /// Starts `path` on another engine and fades the current one out over `duration`; completes when
  /// the fade has started. A failure leaves the current track playing alone.
  virtual Task<void> crossfadeTo(QString path, Micros duration) = 0;
  /// Hands the active engine the file that follows the current one, so that it starts without a
  /// gap when the current one has played out; none drops the file handed before. Handing the same
  /// file again does nothing. An open, a crossfade or a stop drops it as well. Acts at once: the
  /// engine gets it after whatever the service sent it before.
  virtual void setNext(std::optional<QString> path) = 0;
  virtual Task<void> seek(Micros position) = 0;
  virtual Task<void> pause() = 0;
  virtual Task<void> togglePlay() = 0;
  /// Unloads the file.
  virtual Task<void> stop() = 0;
  /// Clamped to 0..100.
  virtual void setVolume(double volume) = 0;
  /// Clamped to -24..24 dB.
  virtual void setPreGainDb(double db) = 0;
  /// Clamped to 0.25..4.0; applies to every engine.
  virtual Task<void> setRate(double rate) = 0;
  /// Sets the audio filter graph ("af") of every engine; an empty text removes all filters.
  virtual Task<void> setAudioFilterChain(QString chain) = 0;
  /// The active engine's filter graph as it reports it now.
  virtual QString audioFilterChain() const = 0;
  /// Stops and releases every engine; every call waits for the one disposal.
  virtual Task<void> dispose() = 0;

  virtual Micros position() const = 0;
  virtual Micros duration() const = 0;
  virtual bool isPlaying() const = 0;
  virtual bool isCrossfading() const = 0;
  virtual double volume() const = 0;
  virtual double preGainDb() const = 0;
  virtual double rate() const = 0;

 signals:
  void playingChanged(bool playing);
  void positionChanged(qlm::Micros position);
  void durationChanged(qlm::Micros duration);
  /// The active engine reached the end of its file, and no next file follows it.
  void completed();
  /// The active engine played its file to the end and went on without a gap to the file handed to
  /// setNext, which `path` names (in place of `completed`). When that file cannot be opened, an
  /// error report follows.
  void advanced(const QString& path);
  /// An engine error report (a file that cannot be opened, a decoder or network failure); filter
  /// problems never come here.
  void errorReported(const QString& text);
  /// The filter chain was removed from every engine after an engine rejected it.
  void audioFilterFailed();
  /// The user's volume (0..100) or the playback rate changed.
  void volumeChanged(double volume);
  void rateChanged(double rate);
};

/// Creates the libmpv implementation (defined with it).
std::shared_ptr<AudioPlayerService> makeAudioPlayerService(ProviderContainer& c);

inline const Provider<AudioPlayerService> playerServiceProvider{"playerServiceProvider",
                                                                makeAudioPlayerService};

}  // namespace qlm
