#pragma once
// A live list of tracks: the tracks of the cache that match a filter, in a sort order, that
// follows every later write. It reads the result again on first access after a commit, touching
// only the changed tracks (or merging them in one pass when a commit changed very many), and
// notifies at most once per event-loop turn. When the whole library changed (a restore, the end
// of start-up's load), it is made again on a worker and shows the previous tracks until then. The sorted
// tracks are kept in shared blocks (TrackBlocks), so a change and a snapshot cost little however long the
// list. Owned by its caller; lives on the UI thread and must not outlive the LibraryDatabase it came from.

#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/db/track_blocks.h"
#include "core/db/track_cache.h"

namespace qlm {

class ChangeHub;

struct TrackQuery {
  /// Which tracks belong; empty: all of them.
  std::function<bool(const Track&)> where;
  /// Order: below 0 when a comes first, above 0 when b does; equal tracks keep their insertion
  /// order. Empty: insertion order.
  std::function<int(const Track& a, const Track& b)> compare;
  /// At most this many tracks; below 0: no limit.
  int limit = -1;
};

class LiveTrackResults : public QObject {
  Q_OBJECT

 public:
  LiveTrackResults(const TrackCache& cache, ChangeHub& hub, TrackQuery query, QObject* parent = nullptr);

  int size() const;
  const Track& at(int index) const;
  /// The tracks as they are now, as values.
  QList<Track> toList() const;
  /// The tracks as they are now, as one shared snapshot (cheap: the list's blocks are shared).
  TrackSnapshot snapshot() const;

 signals:
  /// The results changed in any way (saved playback progress included).
  void changed();
  /// Tracks entered or left the results, or a listed field of one of them changed: what track
  /// lists redraw for. Saved playback progress alone does not fire it.
  void listChanged();

 private:
  void noteCommit(const LibraryChanges& changes);
  void notify();
  void refresh() const;
  void reinsertMany() const;
  /// A whole list made again: what the list keeps of its tracks, built on any thread.
  struct Rebuilt {
    TrackBlocks items;
    QHash<QString, CachedTrack> placed;
    QSet<QString> members;
  };
  /// A rebuilt list between the UI thread and a worker. Its mutex is the hand-over as
  /// ThreadSanitizer sees it (Qt's futures and pools are invisible to it), held only to swap a
  /// ready list in or out, never while one is built or freed.
  struct Handover {
    std::mutex mutex;
    Rebuilt rebuilt;
  };
  static Rebuilt rebuiltFrom(const TrackCache::Contents& contents, const TrackQuery& query);
  static void sortItems(std::vector<CachedTrack>& items, const TrackQuery& query);
  static void discardOnWorker(Rebuilt rebuilt);
  void take(Rebuilt rebuilt);
  void startRebuild();
  void takeRebuilt(const std::shared_ptr<Handover>& handover);
  void reinsert(const QString& id) const;
  bool matches(const Track& track) const { return !query_.where || query_.where(track); }
  static bool less(const CachedTrack& a, const CachedTrack& b, const TrackQuery& query);

  const TrackCache& cache_;
  TrackQuery query_;
  // Which tracks belong, as of the last commit.
  QSet<QString> members_;
  // The sorted results and the snapshot of each as placed there; brought up to date lazily.
  mutable TrackBlocks items_;
  TrackBlocks::Less before_;
  mutable QHash<QString, CachedTrack> placed_;
  mutable QSet<QString> pending_;
  bool rebuilding_ = false;
  bool rebuildAgain_ = false;           // another whole change came while rebuilding
  QSet<QString> changedDuringRebuild_;  // applied again to what the rebuild made
  bool anyChange_ = false;
  bool listChange_ = false;
};

}  // namespace qlm
