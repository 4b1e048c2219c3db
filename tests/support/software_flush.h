#pragma once
// What Qt Quick's software renderer handed to the window's screen in its last frame: the region
// of the backing store that the frame sent on (under X, every pixel of it is copied by the server).

#include <QRegion>

class QQuickWindow;

namespace qlm::test {

/// The region the last frame of `window` flushed; empty when the window is not rendered by the
/// software renderer or has not drawn yet.
QRegion lastSoftwareFlush(QQuickWindow& window);

}  // namespace qlm::test
