#pragma once
// What Qt Quick's software renderer handed to the window's screen in its last frame: the region
// of the backing store that the frame sent on (under X, every pixel of it is copied by the server),
// and whether a window still has a frame asked for that the platform has not delivered.

#include <QRegion>

class QQuickWindow;
class QWindow;

namespace qlm::test {

/// The region the last frame of `window` flushed, whether the renderer drew it or the parts that
/// changed painted it alone; empty when the window is not rendered by the software renderer or
/// has not drawn yet.
QRegion lastSoftwareFlush(QQuickWindow& window);

/// An update request of `window` waits for the platform to deliver it (after its update delay).
bool updateRequestPending(QWindow& window);

}  // namespace qlm::test
