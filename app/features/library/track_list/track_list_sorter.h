#pragma once
// Sorts the lists of one track list model off the UI thread. Lists below a size limit are sorted
// at once, on the caller's thread; larger ones on a worker, one job at a time. Each job starts from
// the last list sorted, so a list that only gained or lost tracks is merged rather than sorted
// again. Only the newest request's result is delivered: a job that finishes after a newer request
// becomes the start of the next job instead. Lives and calls back on the UI thread.

#include <QFutureWatcher>
#include <QObject>
#include <functional>

#include "features/library/sorted_tracks.h"

namespace qlm {

class TrackListSorter : public QObject {
  Q_OBJECT

 public:
  /// `deliver` receives each delivered result; its steps are relative to the previously
  /// delivered result (none: show it from scratch).
  explicit TrackListSorter(std::function<void(const SortUpdate&)> deliver, QObject* parent = nullptr);

  /// Lists with fewer tracks than this (before and after the change) are sorted synchronously.
  void setSynchronousLimit(int tracks) { synchronousLimit_ = tracks; }
  int synchronousLimit() const { return synchronousLimit_; }
  /// From now on a list sorted on a worker comes with its search texts. Until a list is first
  /// searched they are not made: for 100 000 tracks they take 13 MB.
  void makeSearchTexts() { makeSearchTexts_ = true; }
  static constexpr int kDefaultSynchronousLimit = 3000;

  /// Asks for `source` sorted by `choice`; supersedes every earlier request.
  void request(const TrackList& source, SortChoice choice);
  /// True while a request has not been delivered yet.
  bool pending() const { return deliveredGeneration_ != generation_; }

 private:
  void start();
  void finish(SortUpdate update, quint64 generation);

  std::function<void(const SortUpdate&)> deliver_;
  int synchronousLimit_ = kDefaultSynchronousLimit;
  bool makeSearchTexts_ = false;
  TrackList source_;
  SortChoice choice_;
  quint64 generation_ = 0;
  quint64 deliveredGeneration_ = 0;
  quint64 runningGeneration_ = 0;
  SortedTracks last_;          // the newest list sorted, delivered or not
  bool lastDelivered_ = true;  // whether the model shows last_
  QFutureWatcher<SortUpdate> job_;
};

}  // namespace qlm
