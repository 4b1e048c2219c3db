#pragma once
// The libmpv implementation of AudioPlayerService. It owns up to two engines at a time: the active
// one, and during a crossfade the fading one; after a fade the outgoing engine is kept stopped as the
// spare for the next fade, so from the second crossfade on no engine is created. The filter chain and
// the rate are applied to every engine, the spare included.

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <memory>

#include "core/audio/audio_player_service.h"
#include "core/audio/lib/mpv_engine.h"
#include "core/utils/clock.h"
#include "core/utils/operation_chain.h"
#include "core/utils/task.h"

namespace qlm {

struct PlayerServiceSettings {
  /// QLM_AUDIO_OUTPUT's form: empty (mpv's default), "null", "pcm:<file.wav>" or an "ao" name.
  QString audioOutput;
  /// Options appended to every engine's (tests add "ao-null-untimed").
  EngineOptions extraOptions;
  /// How long `open` waits for the duration before giving up its seek.
  std::chrono::milliseconds durationWait{5000};
};

class MpvAudioPlayerService : public AudioPlayerService {
  Q_OBJECT
 public:
  /// Creates engine 1; throws AudioEngineError when libmpv cannot start. `clock` drives the fade
  /// ticks and must outlive the service.
  MpvAudioPlayerService(PlayerServiceSettings settings, Clock& clock);
  ~MpvAudioPlayerService() override;

  Task<void> open(QString path, std::optional<Micros> startAt = std::nullopt, bool play = true) override;
  Task<void> crossfadeTo(QString path, Micros duration) override;
  void setNext(std::optional<QString> path) override;
  Task<void> seek(Micros position) override;
  Task<void> pause() override;
  Task<void> togglePlay() override;
  Task<void> stop() override;
  void setVolume(double volume) override;
  void setPreGainDb(double db) override;
  Task<void> setRate(double rate) override;
  Task<void> setAudioFilterChain(QString chain) override;
  QString audioFilterChain() const override;
  Task<void> dispose() override;

  Micros position() const override;
  Micros duration() const override;
  bool isPlaying() const override;
  bool isCrossfading() const override;
  double volume() const override { return userVolume_; }
  double preGainDb() const override { return preGainDb_; }
  double rate() const override { return rate_; }

  /// Engines alive now (active, fading and spare).
  int engineCount() const;
  /// The "volume" property the active engine was last given outside a fade.
  double activeEngineVolume() const;
  /// The volumes of the outgoing and the incoming engine at the last fade tick.
  QPair<double, double> lastFadeVolumes() const { return lastFadeVolumes_; }

 private:
  std::unique_ptr<MpvEngine> newEngine();
  void watchEngine(MpvEngine& engine, int number);
  void bind(MpvEngine& engine);
  MpvEngine& active();
  QList<MpvEngine*> engines() const;
  void applyVolume();
  Task<void> setEverywhere(QString name, QString value);
  /// The "af" every engine gets: the user's chain, and at a speed other than 1x the padding that
  /// keeps libmpv's tempo filter from crashing on a tiny file.
  QString engineFilterChain() const;
  /// Loads `path` playing or paused, from `startAt` when above zero; raises the load generation.
  /// Drops the file handed to setNext, or with `keepNext` hands it again once the new file plays.
  Task<void> load(MpvEngine& engine, QString path, bool play, Micros startAt = Micros{0},
                  bool keepNext = false);
  struct OpenStarted {
    std::optional<Task<bool>> durationWait;
    quint64 generation = 0;
  };
  Task<OpenStarted> openOperation(QString path, bool play, bool waitForDuration);
  Task<bool> waitForDuration(MpvEngine* engine);
  Task<void> untilSettled(MpvEngine* engine);
  Task<void> crossfadeOperation(QString path, Micros duration);
  /// Puts the file handed to setNext into the active engine's playlist once its current file plays.
  void onEndReached();
  void onFileSettled();
  void appendNextOnceStarted();
  /// Forgets the file handed to setNext and removes it from the active engine's playlist.
  void dropNext();
  /// libmpv moved on to `path` by itself (and maybe failed to open it): the errors held meanwhile
  /// are told after `advanced`.
  void onAdvanced(QString path);
  Task<std::unique_ptr<MpvEngine>> prepareSpare();
  Task<void> endCrossfade();
  void scheduleFadeTick();
  void fadeTick();
  Task<void> recoverFromFilterFailure(bool reopen);
  Task<void> disposeOperation();
  Task<void> runDisposal(std::shared_ptr<QPromise<void>> done);

  PlayerServiceSettings settings_;
  OperationChain chain_;
  std::unique_ptr<MpvEngine> active_, fading_, spare_;
  QList<QMetaObject::Connection> bound_;
  Clock& clock_;
  std::unique_ptr<ClockTimer> fadeTimer_;
  qint64 fadeStartMs_ = 0;
  QPair<double, double> lastFadeVolumes_;
  qint64 fadeTotalMs_ = 1;
  double userVolume_ = 100, rate_ = 1.0, preGainDb_ = 0, activeVolume_ = 100;
  QString filterChain_;
  std::optional<QString> currentPath_;
  /// The file handed to setNext, and whether it is in the active engine's playlist yet.
  std::optional<QString> nextPath_;
  bool nextAppended_ = false;
  /// Loads of ours under way: a file change they cause is not libmpv's own move to the next file.
  int loadsUnderWay_ = 0;
  /// Engine errors reported while libmpv was moving on to the next file, told once it has.
  QStringList advanceErrors_;
  /// The engine a crossfade is loading its file in, and that file's errors until it is the active one.
  MpvEngine* fadingIn_ = nullptr;
  QStringList fadeInErrors_;
  quint64 loadGeneration_ = 0;
  std::optional<QFuture<void>> disposal_;
};

}  // namespace qlm
