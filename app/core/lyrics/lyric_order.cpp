#include "core/lyrics/lyric_order.h"

#include <algorithm>

namespace qlm {
namespace {

/// A line's place in the text-independent order: its time, then its place in the text.
struct Key {
  double time;
  qsizetype seq;
  qsizetype index;  // where the line is now
};

bool inOrder(const QList<LyricLine>& lines) {
  return std::is_sorted(lines.cbegin(), lines.cend(),
                        [](const LyricLine& a, const LyricLine& b) { return *a.time < *b.time; });
}

/// Merges the sorted repeats into the sorted firsts from the back: each line moves once.
QList<LyricLine> mergedFromTheBack(QList<LyricLine> firsts, std::vector<RepeatedLine>& repeats) {
  qsizetype first = firsts.size() - 1;
  auto repeat = repeats.rbegin();
  firsts.resize(firsts.size() + static_cast<qsizetype>(repeats.size()));
  LyricLine* data = firsts.data();
  for (qsizetype to = firsts.size() - 1; repeat != repeats.rend(); --to) {
    // At equal times the one later in the text goes behind: a repeat found after first `first`.
    const bool firstGoesLast =
        first >= 0 && (*data[first].time > *repeat->line.time ||
                       (*data[first].time == *repeat->line.time && repeat->firstsBefore <= first));
    if (firstGoesLast)
      data[to] = std::move(data[first--]);
    else
      data[to] = std::move((repeat++)->line);
  }
  return firsts;
}

/// Any order: the keys are sorted, then the lines are moved along the permutation's cycles.
QList<LyricLine> sortedInPlace(QList<LyricLine> firsts, std::vector<RepeatedLine>& repeats) {
  std::vector<Key> order;
  order.reserve(static_cast<std::size_t>(firsts.size()) + repeats.size());
  std::size_t r = 0;
  for (qsizetype i = 0; i < firsts.size(); ++i) {
    for (; r < repeats.size() && repeats[r].firstsBefore <= i; ++r)
      order.push_back({*repeats[r].line.time, qsizetype(order.size()), firsts.size() + qsizetype(r)});
    order.push_back({*firsts[i].time, qsizetype(order.size()), i});
  }
  for (; r < repeats.size(); ++r)
    order.push_back({*repeats[r].line.time, qsizetype(order.size()), firsts.size() + qsizetype(r)});
  std::sort(order.begin(), order.end(), [](const Key& a, const Key& b) {
    return a.time < b.time || (a.time == b.time && a.seq < b.seq);
  });

  for (RepeatedLine& repeat : repeats) firsts.append(std::move(repeat.line));
  LyricLine* data = firsts.data();
  std::vector<bool> placed(order.size());
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (placed[start]) continue;
    LyricLine carried = std::move(data[start]);
    std::size_t at = start;
    while (true) {
      placed[at] = true;
      const auto from = static_cast<std::size_t>(order[at].index);
      if (from == start) break;
      data[at] = std::move(data[from]);
      at = from;
    }
    data[at] = std::move(carried);
  }
  return firsts;
}

}  // namespace

QList<LyricLine> inTimeOrder(QList<LyricLine> firsts, std::vector<RepeatedLine> repeats) {
  if (!inOrder(firsts)) return sortedInPlace(std::move(firsts), repeats);
  if (repeats.empty()) return firsts;
  std::stable_sort(repeats.begin(), repeats.end(),
                   [](const RepeatedLine& a, const RepeatedLine& b) { return *a.line.time < *b.line.time; });
  return mergedFromTheBack(std::move(firsts), repeats);
}

}  // namespace qlm
