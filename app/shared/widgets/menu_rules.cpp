/*
 * Works out keyboard moves and the menu's width from the entries alone, with no state. The opening
 * item and the move target both rely on the wrapping search in nextItem.
 */
#include "shared/widgets/menu_rules.h"

#include <QFontMetricsF>
#include <algorithm>

namespace qlm {

int MenuRules::nextItem(const MenuEntries& entries, int index, int direction) {
  const int n = static_cast<int>(entries.size());
  // Going up to n tries the starting item last, so a lone enabled item finds itself. An empty list
  // skips the loop and with it the division by zero.
  for (int step = 1; step <= n; ++step) {
    // The remainder can be negative in C++: with n = 3, index 0 and direction -1 it is -1, and
    // adding n gives 2.
    const int i = ((index + direction * step) % n + n) % n;
    const MenuEntry& e = entries[i];
    if (!e.divider && e.enabled) return i;
  }
  return -1;
}

int MenuRules::openingItem(const MenuEntries& entries) {
  const auto ticked = std::find_if(entries.cbegin(), entries.cend(),
                                   [](const MenuEntry& e) { return e.checked && e.enabled && !e.divider; });
  return ticked != entries.cend() ? int(ticked - entries.cbegin()) : nextItem(entries, -1, 1);
}

int MenuRules::moveTarget(const MenuEntries& entries, int focused, int direction) {
  // From nothing, forwards starts before the first item and backwards at it, so it wraps to the last.
  return nextItem(entries, focused < 0 && direction < 0 ? 0 : focused, direction);
}

double MenuRules::widestEntry(const MenuEntries& entries, const QFont& font) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  for (const MenuEntry& e : entries) {
    if (e.divider) continue;
    // A ticked entry with an icon and a label 100 wide needs 24 + 28 + 100 + 28 = 180, which
    // panelWidth raises to 240.
    widest = std::max(
        widest, 24 + (e.icon.isEmpty() ? 0 : 28) + metrics.horizontalAdvance(e.label) + (e.checked ? 28 : 0));
  }
  return widest;
}

double MenuRules::panelWidth(const MenuEntries& entries, const QFont& font) {
  return std::max(240.0, std::min(320.0, widestEntry(entries, font)));
}

}  // namespace qlm
