#include "core/lyrics/parsed_lyrics.h"

namespace qlm {

std::optional<LyricRange> ParsedLyrics::activeRange(double positionSec) const {
  // `!(a >= b)` also refuses a position that is not a number.
  if (!synced || lines.isEmpty() || !(positionSec >= *lines.front().time)) return std::nullopt;
  int low = 0;
  int high = static_cast<int>(lines.size()) - 1;
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (positionSec < *lines[middle].time)
      high = middle - 1;
    else
      low = middle;
  }
  int first = low;
  while (first > 0 && *lines[first - 1].time == *lines[low].time) --first;
  return LyricRange{first, low};
}

}  // namespace qlm
