/*
 * Carries out the window service's calls on a real QQuickWindow and reports its moves, resizes and
 * close requests back as signals. Placement works only while the window is hidden, focusing only
 * once it is visible. Closing passes through an event filter, which can hold it back until destroy
 * is called. The window is held by a QPointer, so calls after its end do nothing to it.
 */
#include "core/platform/quick_window_service.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace qlm {

QuickWindowService::QuickWindowService(QQuickWindow& window) : window_(&window) {
  window.installEventFilter(this);
  // Each coordinate has its own signal, so one diagonal move can emit moved twice; width and
  // height do the same for resized.
  connect(&window, &QWindow::xChanged, this, &WindowService::moved);
  connect(&window, &QWindow::yChanged, this, &WindowService::moved);
  connect(&window, &QWindow::widthChanged, this, &WindowService::resized);
  connect(&window, &QWindow::heightChanged, this, &WindowService::resized);
}

QuickWindowService::~QuickWindowService() {
  if (window_) window_->removeEventFilter(this);
}

// A window that someone already showed keeps its place: placing is for the hidden window that
// the host made.
void QuickWindowService::applyOptions(const WindowOptions& options) {
  if (!window_ || window_->isVisible()) return;
  window_->setTitle(options.title);
  window_->setMinimumSize(options.minimumSize.toSize());
  const QSize size = options.size.toSize();
  if (options.centred) {
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    // The available area leaves out panels and docks. Without a screen the area is the window's
    // own size, which puts it at 0,0.
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    QRect placed(QPoint(0, 0), size);
    // On an area of 1920 by 1040 at 0,0, a window of 1280 by 720 lands at 320,160.
    placed.moveCenter(area.center());
    window_->setGeometry(placed);
  } else {
    window_->resize(size);
  }
}

void QuickWindowService::moveTo(QPointF topLeft) {
  if (window_ && !window_->isVisible()) window_->setPosition(topLeft.toPoint());
}

QRectF QuickWindowService::bounds() const { return window_ ? QRectF(window_->geometry()) : QRectF(); }

QList<QRectF> QuickWindowService::screenAreas() const {
  QList<QRectF> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas.append(QRectF(screen->availableGeometry()));
  return areas;
}

void QuickWindowService::showAndFocus() {
  // Hidden means the first frame is not drawn yet; the host shows the window then.
  if (!window_ || !window_->isVisible()) return;
  // Raising alone does not bring a minimised window back.
  if (window_->windowStates() & Qt::WindowMinimized) window_->showNormal();
  window_->raise();
  window_->requestActivate();
}

void QuickWindowService::destroy() {
  // Set before close, so that the filter lets this Close event through without asking again.
  destroying_ = true;
  if (window_) window_->close();
  QCoreApplication::quit();
}

bool QuickWindowService::eventFilter(QObject* watched, QEvent* event) {
  // Once destroying_ is set, a close is neither reported nor held back.
  if (watched == window_ && event->type() == QEvent::Close && !destroying_) {
    emit closeRequested();
    // Emitted whether or not closing is prevented, and before that is checked, so a directly
    // connected slot can still change the answer.
    if (preventClose_) {
      // Ignoring the event tells Qt that the close was refused; returning true keeps it from the
      // window.
      event->ignore();
      return true;
    }
  }
  return WindowService::eventFilter(watched, event);
}

}  // namespace qlm
