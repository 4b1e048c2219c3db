#pragma once
// Qt Quick checks the hover under a still pointer again before every frame in which any item
// changed: it walks the whole item tree and hit-tests every hover handler, so that a row that
// scrolls under the pointer takes the hover. While a song plays, the playing row's bars change
// every frame, and so the walk ran 24 times a second for nothing. Only an item that moved,
// resized, came, went, or changed its stacking, clip or visibility can change what lies under
// the pointer; an item that only repaints (a step of the bars, a new text, colour, picture or
// opacity) cannot. Installed on a window, this lets Qt make its check only before frames with
// such a change, and leaves every other way hover reaches items (the pointer moving, entering,
// leaving) as it was.
//
// UI thread only. It reads Qt Quick's private frame state (the list of changed items), which is
// the same list that Qt's own check reads.

class QQuickWindow;

namespace qlm {

/// From now on `window` checks the hover under a still pointer only before frames in which an
/// item may have moved under it. The watcher lives as long as the window.
void checkHoverOnlyAfterMoves(QQuickWindow& window);

}  // namespace qlm
