#pragma once
// A player service for controller tests: records every call and lets the test set what the engine
// reports (position, duration, playing) and emit its events.

#include <QStringList>

#include "core/audio/audio_player_service.h"

namespace qlm::test {

class FakeAudioPlayerService : public AudioPlayerService {
  Q_OBJECT
 public:
  struct Opened {
    QString path;
    std::optional<Micros> startAt;
    bool play = true;
  };
  QList<Opened> opened;
  QList<QPair<QString, Micros>> crossfades;
  QList<Micros> seeks;
  /// The file handed to setNext last, until an open, a crossfade, a stop or an advance drops it.
  std::optional<QString> nextNow;
  QStringList
      calls;  ///< "pause", "toggle", "stop", "volume <v>", "rate <r>", "chain <graph>", "pregain <dB>"
  /// The graph last set, as the engine reports it back; an engine that refuses the equalizer's
  /// filters reports none, one that fails throws.
  QString chainNow;
  bool refuseFilters = false;
  bool failFilters = false;
  /// The engine takes a graph in a later turn of the event loop, as the real engines do.
  bool answerFiltersLater = false;
  bool failCrossfade = false;
  Micros positionNow{0}, durationNow{0};
  bool playingNow = false;
  bool crossfadingNow = false;

  /// Reports a position while playing, as the engine does every few hundred milliseconds.
  void play(Micros at, Micros duration);

  qlm::Task<void> open(QString path, std::optional<Micros> startAt = std::nullopt, bool play = true) override;
  qlm::Task<void> crossfadeTo(QString path, Micros duration) override;
  void setNext(std::optional<QString> path) override;
  /// Goes on to `path` without a gap, as the engine does at the end of a file with a next one.
  void advance(const QString& path);
  qlm::Task<void> seek(Micros position) override;
  qlm::Task<void> pause() override;
  qlm::Task<void> togglePlay() override;
  qlm::Task<void> stop() override;
  void setVolume(double volume) override { calls << QString("volume %1").arg(volume); }
  void setPreGainDb(double db) override { calls << QString("pregain %1").arg(db); }
  qlm::Task<void> setRate(double rate) override;
  qlm::Task<void> setAudioFilterChain(QString chain) override;
  QString audioFilterChain() const override { return refuseFilters ? QString() : chainNow; }
  qlm::Task<void> dispose() override { co_return; }
  Micros position() const override { return positionNow; }
  Micros duration() const override { return durationNow; }
  bool isPlaying() const override { return playingNow; }
  bool isCrossfading() const override { return crossfadingNow; }
  double volume() const override { return 100; }
  double preGainDb() const override { return 0; }
  double rate() const override { return 1; }
};

}  // namespace qlm::test
