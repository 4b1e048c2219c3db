#pragma once
// Whether the X server reports a window as fully covered by others (VisibilityNotify). Qt's own
// exposure does not change when a window is covered on X11, so WindowOnScreen asks the server.
// The server can tell only without a compositing window manager (remote desktops, virtual
// machines, plain window managers); under a compositor a window never counts as covered.
//
// UI thread only; the application must run on the "xcb" platform (see forWindow).

#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>

class QWindow;

namespace qlm {

class X11Coverage : public QAbstractNativeEventFilter {
 public:
  /// Starts watching `window`, whose native window must exist; `changed` gets each new state.
  /// Null when the application does not run on X11.
  static std::unique_ptr<X11Coverage> forWindow(QWindow& window, std::function<void(bool covered)> changed);
  ~X11Coverage() override;
  X11Coverage(const X11Coverage&) = delete;
  X11Coverage& operator=(const X11Coverage&) = delete;

  bool covered() const { return covered_; }
  /// The native window watched; the platform may replace a window's native one.
  quintptr nativeWindow() const { return nativeWindow_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  X11Coverage(quintptr nativeWindow, std::function<void(bool)> changed);

  quintptr nativeWindow_;
  std::function<void(bool)> changed_;
  bool covered_ = false;
};

}  // namespace qlm
