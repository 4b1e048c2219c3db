#include "features/library/track_list/track_list_sorter.h"

#include <QtConcurrent/QtConcurrentRun>

#include "features/library/track_places.h"

namespace qlm {

TrackListSorter::TrackListSorter(std::function<void(const SortUpdate&)> deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {
  // The result is taken out of the future, so no stale copy of a long list lingers there.
  connect(&job_, &QFutureWatcher<SortUpdate>::finished, this,
          [this] { finish(job_.future().takeResult(), runningGeneration_); });
}

void TrackListSorter::request(const TrackList& source, SortChoice choice) {
  source_ = source;
  choice_ = choice;
  ++generation_;
  if (!job_.isRunning()) start();  // else the running job's end starts the next one
}

void TrackListSorter::start() {
  const quint64 generation = generation_;
  if (std::max(qsizetype(last_.size()), source_.size()) < synchronousLimit_) {
    finish(resort(last_, source_, choice_), generation);
    return;
  }
  runningGeneration_ = generation;
  // Once the list was searched, its search texts are made in the same job, so that a typed
  // character of a long list only scans them. The tracks' places always are: each change of song
  // looks up the playing track.
  job_.setFuture(
      QtConcurrent::run([previous = last_, source = source_, choice = choice_, texts = makeSearchTexts_] {
        SortUpdate update = resort(previous, source, choice);
        update.result.places = std::make_shared<const TrackPlaces>(update.result);
        if (texts)
          update.result.searchIndex =
              std::make_shared<const TrackSearchIndex>(update.result.source, update.result.order);
        return update;
      }));
}

void TrackListSorter::finish(SortUpdate update, quint64 generation) {
  releaseInBackground(std::exchange(last_, update.result));
  if (generation != generation_) {
    lastDelivered_ = false;  // a newer request came meanwhile: merge it into this result
    start();
    return;
  }
  if (!lastDelivered_) update.steps.reset();  // its steps start from a list the model never showed
  lastDelivered_ = true;
  deliveredGeneration_ = generation;
  deliver_(update);
}

}  // namespace qlm
