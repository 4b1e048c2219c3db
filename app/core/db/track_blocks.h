#pragma once
// The sorted tracks of a live list, kept in blocks of a few hundred that the list shares with its
// snapshots. A snapshot costs one pointer per block instead of one per track, and a change copies
// only the block it lands in, and only while a snapshot still holds that block; so a list of
// 100 000 tracks takes a hundred changed tracks, and hands its tracks to a worker, in far less
// than a frame. The list lives on the UI thread; snapshots may be read on any thread.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/track_cache.h"

namespace qlm {

using TrackBlock = std::vector<CachedTrack>;

/// The tracks of a live list at one moment: immutable, cheap to copy, safe on any thread.
class TrackSnapshot {
 public:
  class const_iterator {
   public:
    using value_type = TrackPtr;
    using difference_type = std::ptrdiff_t;
    const TrackPtr& operator*() const { return (*blocks_)[block_]->at(offset_).track; }
    const_iterator& operator++();
    bool operator==(const const_iterator& other) const { return remaining_ == other.remaining_; }

   private:
    friend class TrackSnapshot;
    const std::vector<std::shared_ptr<const TrackBlock>>* blocks_ = nullptr;
    std::size_t block_ = 0;
    std::size_t offset_ = 0;
    qsizetype remaining_ = 0;
  };

  TrackSnapshot() = default;
  TrackSnapshot(std::vector<std::shared_ptr<const TrackBlock>> blocks, qsizetype size)
      : blocks_(std::move(blocks)), size_(size) {}

  qsizetype size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const_iterator begin() const;
  const_iterator end() const { return {}; }

 private:
  std::vector<std::shared_ptr<const TrackBlock>> blocks_;
  qsizetype size_ = 0;
};

class TrackBlocks {
 public:
  /// Strict order of the entries: true when a comes before b.
  using Less = std::function<bool(const CachedTrack& a, const CachedTrack& b)>;

  /// Takes `sorted` (sorted by the order the later calls give) in place of what it held.
  void assign(std::vector<CachedTrack> sorted);
  /// Every entry in order, as one list (for a change too large to take entry by entry).
  std::vector<CachedTrack> flattened() const;

  qsizetype size() const { return size_; }
  const CachedTrack& at(qsizetype index) const;

  /// Removes `entry`, found by its place in the order and then by its track; false when it is not
  /// there (the caller may then look for its id).
  bool erase(const CachedTrack& entry, const Less& less);
  /// Removes the first entry of the track `id`, wherever it is; false when there is none.
  bool eraseId(const QString& id);
  /// Inserts `entry` after the entries that do not come after it.
  void insert(const CachedTrack& entry, const Less& less);

  /// The first `count` entries (all when below 0), sharing the blocks.
  TrackSnapshot snapshot(qsizetype count = -1) const;

 private:
  /// The block `i`, copied first when a snapshot still holds it.
  TrackBlock& writable(std::size_t i);
  void removeAt(std::size_t block, std::size_t offset);
  void indexFrom(std::size_t block) const;

  std::vector<std::shared_ptr<TrackBlock>> blocks_;
  // Entries before the end of each block, for at(); brought up to date lazily.
  mutable std::vector<qsizetype> ends_;
  mutable std::size_t indexedBlocks_ = 0;
  qsizetype size_ = 0;
};

}  // namespace qlm
