/*
 * Keeps a bounded list of recent texts with repeat counts, so that a text seen again is counted
 * instead of written.
 */
#include "core/diagnostics/repeated_lines.h"

#include <algorithm>

namespace qlm {

bool RepeatedLines::fold(const QString& text) {
  const auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.text == text; });
  if (it == seen_.end()) return false;
  ++it->repeats;
  it->lastSeen = ++tick_;
  return true;
}

void RepeatedLines::remember(const QString& text) {
  seen_.push_back({text, 0, ++tick_});
  if (seen_.size() <= size_t(kRemembered)) return;
  seen_.erase(std::min_element(seen_.begin(), seen_.end(),
                               [](const Seen& a, const Seen& b) { return a.lastSeen < b.lastSeen; }));
}

void RepeatedLines::takeSummaries(const std::function<bool(const QString&)>& write) {
  // A count is cleared only when the callback accepts its summary; a refused one stays for a later
  // call.
  for (Seen& s : seen_)
    if (s.repeats > 0 && write(summary(s.text, s.repeats))) s.repeats = 0;
}

QString RepeatedLines::summary(const QString& text, int count) {
  // One repeat reads as the plain line again; three give "text ... repeated 3 times".
  if (count == 1) return text;
  return text + QStringLiteral(" ... repeated %1 times").arg(count);
}

}  // namespace qlm
