#include "core/theme/window_on_screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include "core/theme/x11_coverage.h"

namespace qlm {

WindowOnScreen& WindowOnScreen::of(QWindow& window) {
  if (auto* existing = window.findChild<WindowOnScreen*>(QString(), Qt::FindDirectChildrenOnly))
    return *existing;
  return *new WindowOnScreen(window);  // the window owns it
}

WindowOnScreen::WindowOnScreen(QWindow& window)
    : QObject(&window), window_(window), onX11_(QGuiApplication::platformName() == QLatin1String("xcb")) {
  // Showing, hiding and minimising come as signals after the change; an expose event arrives with
  // isExposed() already updated.
  connect(&window, &QWindow::visibleChanged, this, &WindowOnScreen::update);
  connect(&window, &QWindow::visibilityChanged, this, &WindowOnScreen::update);
  window.installEventFilter(this);
  watchCoverage();
  onScreen_ = canBeSeen();
}

WindowOnScreen::~WindowOnScreen() = default;

bool WindowOnScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) update();
  return QObject::eventFilter(watched, event);
}

// The native window exists from the first show on, and the platform may replace it.
void WindowOnScreen::watchCoverage() {
  if (!onX11_ || !window_.handle()) return;
  if (coverage_ && coverage_->nativeWindow() == window_.winId()) return;
  coverage_ = X11Coverage::forWindow(window_, [this](bool) { update(); });
}

bool WindowOnScreen::canBeSeen() const {
  return window_.isVisible() && window_.visibility() != QWindow::Minimized && window_.isExposed() &&
         !(coverage_ && coverage_->covered());
}

void WindowOnScreen::update() {
  watchCoverage();
  const bool now = canBeSeen();
  if (now == onScreen_) return;
  onScreen_ = now;
  emit onScreenChanged(now);
}

}  // namespace qlm
