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

class QQuickWindow;

namespace qlm {

void requestFrameAtOnce(QQuickWindow& window);

}  // namespace qlm
