#include "core/prefs/prefs_writer.h"

#include <algorithm>

#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

template <class Entries>
auto findKey(Entries& entries, const QString& key) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
}

}  // namespace

PrefsWriter::PrefsWriter(std::shared_ptr<PreferenceStore> store, std::shared_ptr<Clock> clock)
    : store_(std::move(store)), clock_(std::move(clock)) {}

PrefsWriter::~PrefsWriter() {
  timer_.reset();
  // The store's worker finishes this write before the store is destroyed.
  if (!pending_.empty())
    runInBackground(store_->setMany(std::move(pending_)), lcPrefs,
                    QStringLiteral("write the gathered preferences"));
}

void PrefsWriter::put(const QString& key, PrefValue value) {
  if (auto it = findKey(pending_, key); it != pending_.end())
    it->second = std::move(value);
  else
    pending_.emplace_back(key, std::move(value));
  if (!timer_) timer_ = clock_->startTimer(kDelayMs, [this] { onTimer(); });
}

void PrefsWriter::drop(const QString& key) {
  if (auto it = findKey(pending_, key); it != pending_.end()) pending_.erase(it);
  lastDrop_[key] = ++dropCounter_;
}

void PrefsWriter::onTimer() {
  runInBackground(flush(), lcPrefs, QStringLiteral("write the gathered preferences"));
}

Task<> PrefsWriter::flush() {
  const LifetimeWatch writer = lifetime_.watch();
  timer_.reset();
  if (pending_.empty() && writesUnderWay_ > 0) {
    // The timer's write may still be on the store's worker: a flush ends once it is on disk too,
    // and values that it failed to write are pending again and go out below. (A write of pending
    // values goes after it on the worker.)
    co_await store_->written();
    if (writer.ended()) co_return;
  }
  if (pending_.empty()) co_return;
  Entries copy = std::exchange(pending_, {});
  const quint64 dropMark = dropCounter_;
  ++writesUnderWay_;
  try {
    // The write does not hold the store: the release of its last owner waits for the write
    // (~PreferenceStore), so it is on disk before the program ends or the data folder goes.
    Task<> writing = store_->setMany(copy);
    co_await writing;
  } catch (...) {
    if (!writer.ended()) {
      --writesUnderWay_;
      requeueAfterFailure(std::move(copy), dropMark);
    }
    throw;
  }
  if (!writer.ended()) --writesUnderWay_;
}

void PrefsWriter::requeueAfterFailure(Entries written, quint64 dropMarkAtStart) {
  Entries restored;
  for (auto& entry : written) {
    const bool newerPending = findKey(pending_, entry.first) != pending_.end();
    auto drop = lastDrop_.find(entry.first);
    const bool droppedSince = drop != lastDrop_.end() && drop->second > dropMarkAtStart;
    if (!newerPending && !droppedSince) restored.push_back(std::move(entry));
  }
  // The failed values keep their place ahead of the keys queued while the write ran.
  for (auto& entry : pending_) restored.push_back(std::move(entry));
  pending_ = std::move(restored);
}

}  // namespace qlm
