#pragma once
// Asks a window for a frame that is drawn in the same pass of the event loop, once the events
// already waiting are handled, for animations that step by a timer of their own (the equalizer
// bars): their step is the only thing that changed, so waiting gains nothing.
//
// QQuickWindow::update() asks the platform window for an update request, which the platforms
// that draw by timer (X11, offscreen) deliver 5 ms later (QT_QPA_UPDATE_IDLE_TIME): a second
// wake-up of the event loop for every step. requestFrameAtOnce() asks the same way and then fires
// that timer itself as soon as the events posted so far are handled, so the frame still goes
// through the render loop's own path and draws whatever else changed by then. However many
// animations step together, the window gets one frame. Other requests for frames keep Qt's normal
// path, and platforms that deliver update requests by other means (frame callbacks) are left to
// them. UI thread only.
//
// A step that can repaint its own square (a SoloPaint) skips the scene graph's renderer when
// nothing else in the window changed: the software renderer walks every node of the window and
// works out its dirty and covered regions at every frame, which costs far more than repainting
// 24 x 24 pixels. Such a frame paints the parts on the window's backing store, hands their region
// to the screen, and reports the frame as drawn (frameSwapped), as the renderer would. It is taken
// only under Qt Quick's software renderer on the GUI thread (the "basic" software render loop),
// while no item is changed or waits for a polish and no other frame is asked for; otherwise the
// parts are drawn by an ordinary frame.

#include <QRegion>
#include <QtGlobal>
#include <memory>

class QPainter;
class QQuickWindow;

namespace qlm {

/// What repaints its own pixels in the window without the renderer, as the renderer would paint
/// them; it knows what lies beneath it from the last ordinary frame that drew it whole.
class SoloPaint {
 public:
  virtual ~SoloPaint() = default;
  /// The window region (device-independent pixels) it repaints; empty when it cannot repaint
  /// alone now.
  virtual QRegion soloRegion() const = 0;
  /// Repaints that region with `painter`, which paints on the window's backing store.
  virtual void paintSolo(QPainter& painter) = 0;
};

/// `solo` (may be empty): the part that changed, when it can repaint itself.
void requestFrameAtOnce(QQuickWindow& window, const std::weak_ptr<SoloPaint>& solo = {});

/// Whether frames of `window` can be painted by SoloPaint parts: it is drawn by the software
/// renderer on the GUI thread.
bool soloFramesPossible(const QQuickWindow& window);

/// The region that the last frame of `window` handed to the screen when its parts painted it
/// alone; empty when the last frame was an ordinary one (the renderer knows its own).
QRegion lastSoloFrame(QQuickWindow& window);

/// The ordinary frames that `window` has begun to render so far. What an ordinary frame shows
/// holds until the next one begins; a SoloPaint's copy of what lies beneath it holds as long.
quint64 ordinaryFramesOf(QQuickWindow& window);

}  // namespace qlm
