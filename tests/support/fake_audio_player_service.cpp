/*
 * Stands in for the engine without playing anything: commands leave a record and set the plain
 * public fields that the getters report. A test sets the failure switches beforehand, reads the
 * records afterwards, and emits progress through play() and advance().
 */
#include "support/fake_audio_player_service.h"

#include <qcoro/qcorotimer.h>

#include "core/audio/lib/mpv_engine.h"

namespace qlm::test {

void FakeAudioPlayerService::play(Micros at, Micros duration) {
  playingNow = true;
  positionNow = at;
  durationNow = duration;
  emit positionChanged(at);
}

qlm::Task<void> FakeAudioPlayerService::open(QString path, std::optional<Micros> startAt, bool play) {
  opened << Opened{path, startAt, play};
  nextNow.reset();
  positionNow = startAt.value_or(Micros{0});
  playingNow = play;
  co_return;
}

qlm::Task<void> FakeAudioPlayerService::crossfadeTo(QString path, Micros duration) {
  // Thrown before anything is recorded, so a failed crossfade leaves the queued next file and
  // crossfadingNow as they were.
  if (failCrossfade) throw AudioEngineError("no engine for the crossfade", -1);
  crossfades << qMakePair(path, duration);
  nextNow.reset();
  crossfadingNow = true;
  co_return;
}

void FakeAudioPlayerService::setNext(std::optional<QString> path) { nextNow = path; }

void FakeAudioPlayerService::advance(const QString& path) {
  nextNow.reset();
  positionNow = Micros{0};
  // Emitted last, so that a handler already sees position 0 and a next file it sets is not wiped.
  emit advanced(path);
}

qlm::Task<void> FakeAudioPlayerService::setRate(double rate) {
  calls << QString("rate %1").arg(rate);
  co_return;
}

qlm::Task<void> FakeAudioPlayerService::setAudioFilterChain(QString chain) {
  if (failFilters) throw AudioEngineError("the engine refused the graph", -1);
  // Even a sleep of 0 ms resumes from the event loop, so until that turns, chainNow still holds
  // the former graph.
  if (answerFiltersLater) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  calls << "chain " + chain;
  chainNow = chain;
  co_return;
}

qlm::Task<void> FakeAudioPlayerService::seek(Micros position) {
  seeks << position;
  positionNow = position;
  co_return;
}

qlm::Task<void> FakeAudioPlayerService::pause() {
  calls << "pause";
  playingNow = false;
  co_return;
}

qlm::Task<void> FakeAudioPlayerService::togglePlay() {
  calls << "toggle";
  playingNow = !playingNow;
  co_return;
}

qlm::Task<void> FakeAudioPlayerService::stop() {
  calls << "stop";
  nextNow.reset();
  playingNow = false;
  durationNow = Micros{0};
  co_return;
}

}  // namespace qlm::test
