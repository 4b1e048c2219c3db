#include "core/theme/frame_at_once.h"

#include <qpa/qplatformwindow.h>
#include <qpa/qplatformwindow_p.h>
#include <QQuickWindow>

namespace qlm {

namespace {

// The timer by which QPlatformWindow::requestUpdate() delivers the update request; it lives in
// the platform window's private part, reached through its protected pointer.
struct PlatformUpdateTimer : QPlatformWindow {
  static QBasicTimer& of(QPlatformWindow& window) {
    return (window.*&PlatformUpdateTimer::d_ptr)->updateTimer;
  }
};

// One per window, its child: it posts one delivery at a time, for every step that asks until then.
class FrameAtOnce : public QObject {
  Q_OBJECT

 public:
  static FrameAtOnce& of(QQuickWindow& window) {
    if (auto* existing = window.findChild<FrameAtOnce*>(QString(), Qt::FindDirectChildrenOnly))
      return *existing;
    return *new FrameAtOnce(window);  // the window owns it
  }

  void request() {
    window_.update();
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(this, &FrameAtOnce::deliver, Qt::QueuedConnection);
  }

 private:
  explicit FrameAtOnce(QQuickWindow& window) : QObject(&window), window_(window) {}

  // What QPlatformWindow::windowEvent() does when the timer fires; a timer that is not running
  // means the frame was drawn meanwhile or the platform delivers the request its own way.
  void deliver() {
    posted_ = false;
    QPlatformWindow* platform = window_.handle();
    if (!platform) return;
    QBasicTimer& timer = PlatformUpdateTimer::of(*platform);
    if (!timer.isActive()) return;
    timer.stop();
    platform->deliverUpdateRequest();
  }

  QQuickWindow& window_;
  bool posted_ = false;
};

}  // namespace

void requestFrameAtOnce(QQuickWindow& window) { FrameAtOnce::of(window).request(); }

}  // namespace qlm

#include "frame_at_once.moc"
