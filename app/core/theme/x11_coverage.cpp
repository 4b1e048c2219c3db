/*
 * Tracks whether other windows fully hide one X11 window. forWindow asks the server for that
 * window's visibility events, and the new object then joins the application's native event
 * filters, where each matching event is compared with covered_. That state starts false, and the
 * callback runs only when it flips.
 */
#include "core/theme/x11_coverage.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

namespace qlm {

std::unique_ptr<X11Coverage> X11Coverage::forWindow(QWindow& window, std::function<void(bool)> changed) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !window.handle()) return nullptr;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Visibility changes are sent only to clients that select them; keep every event Qt selected.
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
  if (!attributes) return nullptr;
  // Writing the mask replaces this client's whole selection, so the new bit is ORed in; a bare
  // visibility mask would cut off Qt's own events for the window.
  const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  std::free(attributes);
  xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
  return std::unique_ptr<X11Coverage>(new X11Coverage(id, std::move(changed)));
}

X11Coverage::X11Coverage(quintptr nativeWindow, std::function<void(bool)> changed)
    : nativeWindow_(nativeWindow), changed_(std::move(changed)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Coverage::~X11Coverage() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11Coverage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events that came through SendEvent, so it is masked off before the type
  // is compared.
  if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
  const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
  if (visibility->window != nativeWindow_) return false;
  const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
  // A partly covered window counts as not covered, so going from unobscured to partially obscured
  // calls nothing.
  if (covered != covered_) {
    covered_ = covered;
    changed_(covered);
  }
  return false;  // Qt sees the event as well
}

}  // namespace qlm
