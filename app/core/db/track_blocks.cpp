/*
 * Holds a sorted track list as blocks that snapshots share; a change copies a block only while
 * something else still holds it. insert() and erase() find their block by a binary search over the
 * last entries, so no block may be empty and the list must be sorted by the same `less`. at()
 * finds a position through ends_, running totals that are rebuilt on demand. A change lowers
 * indexedBlocks_ to the first block whose total is stale.
 */
#include "core/db/track_blocks.h"

#include <algorithm>
#include <atomic>

namespace qlm {

namespace {

// Entries per block as laid out; a block that grows to twice this is split in two.
constexpr std::size_t kBlockSize = 256;

}  // namespace

TrackSnapshot::const_iterator& TrackSnapshot::const_iterator::operator++() {
  // The count decides the end, because a snapshot may stop inside its last block. Returning here
  // also keeps block_ from moving past that block.
  if (--remaining_ == 0) return *this;
  if (++offset_ == (*blocks_)[block_]->size()) {
    ++block_;
    offset_ = 0;
  }
  return *this;
}

TrackSnapshot::const_iterator TrackSnapshot::begin() const {
  const_iterator first;
  first.blocks_ = &blocks_;
  first.remaining_ = size_;
  return first;
}

void TrackBlocks::assign(std::vector<CachedTrack> sorted) {
  blocks_.clear();
  // 600 entries become blocks of 256, 256 and 88. The input's order is taken as given, not
  // checked.
  for (std::size_t start = 0; start < sorted.size(); start += kBlockSize) {
    const auto from = sorted.begin() + qsizetype(start);
    const auto to = sorted.begin() + qsizetype(std::min(sorted.size(), start + kBlockSize));
    blocks_.push_back(
        std::make_shared<TrackBlock>(std::make_move_iterator(from), std::make_move_iterator(to)));
  }
  size_ = qsizetype(sorted.size());
  indexedBlocks_ = 0;
}

std::vector<CachedTrack> TrackBlocks::flattened() const {
  std::vector<CachedTrack> all;
  all.reserve(std::size_t(size_));
  for (const auto& block : blocks_) all.insert(all.end(), block->begin(), block->end());
  return all;
}

// ends_[i] counts the entries up to and including block i: blocks of 256, 256 and 88 give 256, 512
// and 600. The totals before `block` must already be right, as the sum continues from them.
void TrackBlocks::indexFrom(std::size_t block) const {
  ends_.resize(blocks_.size());
  for (std::size_t i = block; i < blocks_.size(); ++i)
    ends_[i] = (i > 0 ? ends_[i - 1] : 0) + qsizetype(blocks_[i]->size());
  indexedBlocks_ = blocks_.size();
}

const CachedTrack& TrackBlocks::at(qsizetype index) const {
  // The size test catches a removed last block: indexedBlocks_ can then equal the block count
  // while ends_ still has a total too many.
  if (indexedBlocks_ < blocks_.size() || ends_.size() != blocks_.size())
    indexFrom(std::min(indexedBlocks_, ends_.size()));
  // With totals 256, 512 and 600, index 300 stops at 512, the first larger total, and is entry 300
  // - 256 = 44 of block 1.
  const std::size_t block = std::size_t(std::upper_bound(ends_.begin(), ends_.end(), index) - ends_.begin());
  return blocks_.at(block)->at(std::size_t(index - (block > 0 ? ends_[block - 1] : 0)));
}

TrackBlock& TrackBlocks::writable(std::size_t i) {
  if (blocks_[i].use_count() > 1) {
    blocks_[i] = std::make_shared<TrackBlock>(*blocks_[i]);
  } else {
    // The last snapshot that held this block may have been dropped on a worker: what it read
    // there happens before the change here.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *blocks_[i];
}

void TrackBlocks::removeAt(std::size_t block, std::size_t offset) {
  TrackBlock& entries = writable(block);
  entries.erase(entries.begin() + qsizetype(offset));
  // An emptied block must go, or back() in the searches would have no entry to read.
  if (entries.empty()) blocks_.erase(blocks_.begin() + qsizetype(block));
  --size_;
  indexedBlocks_ = std::min(indexedBlocks_, block);
}

bool TrackBlocks::erase(const CachedTrack& entry, const Less& less) {
  // The first block whose last entry does not come before the entry holds it, if any does.
  const auto holder = std::partition_point(blocks_.begin(), blocks_.end(),
                                           [&](const auto& block) { return less(block->back(), entry); });
  if (holder == blocks_.end()) return false;
  const TrackBlock& entries = **holder;
  const auto at = std::lower_bound(entries.begin(), entries.end(), entry, less);
  // Compares pointers, so another copy of the same track does not match. Only the first entry that
  // does not sort before the given one is tested, so `less` must tell any two entries apart.
  if (at == entries.end() || at->track != entry.track) return false;
  removeAt(std::size_t(holder - blocks_.begin()), std::size_t(at - entries.begin()));
  return true;
}

bool TrackBlocks::eraseId(const QString& id) {
  // Uses no order, so it also works when the entry's old sort values are unknown, at the cost of a
  // scan.
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const TrackBlock& entries = *blocks_[b];
    const auto at =
        std::find_if(entries.begin(), entries.end(), [&](const CachedTrack& e) { return e.track->id == id; });
    if (at == entries.end()) continue;
    removeAt(b, std::size_t(at - entries.begin()));
    return true;
  }
  return false;
}

void TrackBlocks::insert(const CachedTrack& entry, const Less& less) {
  ++size_;
  if (blocks_.empty()) {
    blocks_.push_back(std::make_shared<TrackBlock>(1, entry));
    indexedBlocks_ = 0;
    return;
  }
  // Into the first block whose last entry comes after it, or at the end of the last one.
  const auto after = std::partition_point(blocks_.begin(), blocks_.end(),
                                          [&](const auto& block) { return !less(entry, block->back()); });
  const std::size_t b = after == blocks_.end() ? blocks_.size() - 1 : std::size_t(after - blocks_.begin());
  TrackBlock& entries = writable(b);
  entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, less), entry);
  // A block that reaches 512 entries becomes two of 256. `entries` refers to the block itself, not
  // to its slot, so inserting into blocks_ does not disturb it.
  if (entries.size() >= 2 * kBlockSize) {
    auto tail = std::make_shared<TrackBlock>(entries.begin() + qsizetype(kBlockSize), entries.end());
    entries.resize(kBlockSize);
    blocks_.insert(blocks_.begin() + qsizetype(b) + 1, std::move(tail));
  }
  indexedBlocks_ = std::min(indexedBlocks_, b);
}

TrackSnapshot TrackBlocks::snapshot(qsizetype count) const {
  // A negative count means the whole list. With blocks of 256, 256 and 88, a count of 300 shares
  // the first two blocks, and the snapshot's size of 300 hides the rest of the second.
  const qsizetype shown = count < 0 ? size_ : std::min(count, size_);
  std::vector<std::shared_ptr<const TrackBlock>> shared;
  qsizetype covered = 0;
  for (const auto& block : blocks_) {
    if (covered >= shown) break;
    shared.push_back(block);
    covered += qsizetype(block->size());
  }
  return TrackSnapshot(std::move(shared), shown);
}

}  // namespace qlm
