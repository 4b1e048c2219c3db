#pragma once
// Work on a long list cut into parts, one per core (at most kMaxParallelParts), each done on a
// thread of its own and joined before the call returns. Joined threads, not a pool's futures: the
// join is the hand-over of the parts, which ThreadSanitizer sees (it cannot see inside Qt's futures
// and would report every element as a race). Lists below kParallelFrom, a machine with one core and
// a system that has no thread to give run on the calling thread. Safe on any thread.

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace qlm {

inline constexpr qsizetype kParallelFrom = 20000;
inline constexpr int kMaxParallelParts = 8;

/// Calls `work(begin, end)` for consecutive parts of [0, n) that together cover it, in parallel
/// for a long list; returns the parts' bounds (first 0, last n).
template <class Work>
std::vector<qsizetype> inParallelParts(qsizetype n, Work work) {
  const int parts = n < kParallelFrom ? 1 : std::clamp(QThread::idealThreadCount(), 1, kMaxParallelParts);
  std::vector<qsizetype> bounds;
  for (int i = 0; i <= parts; ++i) bounds.push_back(n * i / parts);
  std::vector<std::thread> running;
  try {
    for (int i = 1; i < parts; ++i) running.emplace_back(work, bounds[i], bounds[i + 1]);
  } catch (const std::system_error&) {
    // No thread to be had: the parts that got none are done here.
  }
  work(bounds[0], bounds[1]);
  for (std::thread& part : running) part.join();
  for (int i = int(running.size()) + 1; i < parts; ++i) work(bounds[i], bounds[i + 1]);
  return bounds;
}

/// Sorts [first, first + n) by `less` as std::sort does, a long range in parallel parts merged
/// here. With a strict order that never calls two elements equal, the result is std::sort's.
template <class Iterator, class Less>
void parallelSort(Iterator first, qsizetype n, Less less) {
  const std::vector<qsizetype> bounds = inParallelParts(
      n, [&](qsizetype begin, qsizetype end) { std::sort(first + begin, first + end, less); });
  const int parts = int(bounds.size()) - 1;
  for (int width = 1; width < parts; width *= 2)
    for (int i = 0; i + width < parts; i += 2 * width)
      std::inplace_merge(first + bounds[i], first + bounds[i + width],
                         first + bounds[std::min(i + 2 * width, parts)], less);
}

}  // namespace qlm
