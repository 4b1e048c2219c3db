#pragma once
// Whether an item stands where the user sees it, for a test that is about to click it: a click
// goes by the items' places as they are now, the user by the last frame drawn. Right after a
// change (rows made anew, a pane sliding in, a dialog fading out) the two differ until the window
// has laid the change out and the animations have ended.

#include <QQuickItem>

namespace qlm::test {

/// True once `item` stands still: neither it nor what holds it waits to be laid out for the next
/// frame, nothing it sits in fades or scales, and it has kept its place in the window for 50 ms.
/// False when that does not happen within `timeoutMs` or the item goes.
[[nodiscard]] bool waitUntilStill(QQuickItem* item, int timeoutMs = 5000);

}  // namespace qlm::test
