#include "core/theme/frame_at_once.h"

#include <private/qquickwindow_p.h>
#include <private/qsgsoftwarerenderloop_p.h>
#include <private/qwindow_p.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qplatformwindow_p.h>
#include <QBackingStore>
#include <QPainter>
#include <QQuickWindow>
#include <vector>

#include "core/utils/log_categories.h"

namespace qlm {

namespace {

// The timer by which QPlatformWindow::requestUpdate() delivers the update request; it lives in
// the platform window's private part, reached through its protected pointer.
struct PlatformUpdateTimer : QPlatformWindow {
  static QBasicTimer& of(QPlatformWindow& window) {
    return (window.*&PlatformUpdateTimer::d_ptr)->updateTimer;
  }
};

// The render loop that draws the window on the GUI thread with the software renderer, or null.
// Qt exports no type information for its render loops, which the undefined-behaviour sanitizer's
// check of each cast and member access would need: the class is told by its name instead.
__attribute__((no_sanitize("vptr"))) QSGSoftwareRenderLoop* softwareLoopOf(const QQuickWindow& window) {
  QSGRenderLoop* loop = QQuickWindowPrivate::get(&window)->windowManager;
  if (!loop || qstrcmp(loop->metaObject()->className(), "QSGSoftwareRenderLoop") != 0) return nullptr;
  return static_cast<QSGSoftwareRenderLoop*>(loop);
}

// The backing store to paint a solo frame on, or null while the window needs an ordinary frame:
// an item changed or waits for its polish, or a frame is asked for already.
__attribute__((no_sanitize("vptr"))) QBackingStore* storeForSoloFrame(QQuickWindow& window) {
  QSGSoftwareRenderLoop* loop = softwareLoopOf(window);
  if (!loop || !window.isExposed()) return nullptr;
  const auto shown = loop->m_windows.constFind(&window);
  if (shown == loop->m_windows.constEnd() || shown->updatePending) return nullptr;
  const QQuickWindowPrivate* quick = QQuickWindowPrivate::get(&window);
  if (quick->dirtyItemList || !quick->itemsToPolish.isEmpty() || !quick->renderer) return nullptr;
  if (QWindowPrivate::get(&window)->updateRequestPending) return nullptr;
  return loop->m_backingStores.value(&window);
}

// One per window, its child: it posts one delivery at a time, for every step that asks until then.
class FrameAtOnce : public QObject {
  Q_OBJECT

 public:
  static FrameAtOnce& of(QQuickWindow& window) {
    if (auto* existing = window.findChild<FrameAtOnce*>(QString(), Qt::FindDirectChildrenOnly))
      return *existing;
    return *new FrameAtOnce(window);  // the window owns it
  }

  void request(const std::weak_ptr<SoloPaint>& solo) {
    if (solo.expired())
      plain_ = true;
    else
      solos_.push_back(solo);
    if (plain_) window_.update();
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(this, &FrameAtOnce::deliver, Qt::QueuedConnection);
  }

  quint64 ordinaryFrames() const { return ordinaryFrames_; }
  QRegion lastSoloFrame() const { return lastSoloFrame_; }

 private:
  explicit FrameAtOnce(QQuickWindow& window) : QObject(&window), window_(window) {
    connect(
        &window, &QQuickWindow::beforeRendering, this,
        [this] {
          ++ordinaryFrames_;
          lastSoloFrame_ = QRegion();
        },
        Qt::DirectConnection);
  }

  void deliver() {
    posted_ = false;
    const std::vector<std::weak_ptr<SoloPaint>> solos = std::exchange(solos_, {});
    if (!std::exchange(plain_, false) && paintAlone(solos)) return;
    if (!solos.empty()) window_.update();
    deliverUpdateRequest();
  }

  // Paints the parts on the backing store and hands their region to the screen; false, having
  // painted nothing, when the window needs an ordinary frame.
  bool paintAlone(const std::vector<std::weak_ptr<SoloPaint>>& solos) {
    QBackingStore* store = storeForSoloFrame(window_);
    if (!store) return false;
    std::vector<std::shared_ptr<SoloPaint>> parts;
    QRegion region;
    for (const std::weak_ptr<SoloPaint>& solo : solos) {
      std::shared_ptr<SoloPaint> part = solo.lock();
      if (!part || std::find(parts.begin(), parts.end(), part) != parts.end()) continue;
      const QRegion own = part->soloRegion();
      if (own.isEmpty()) return false;
      region += own;
      parts.push_back(std::move(part));
    }
    if (parts.empty()) return true;  // gone meanwhile: nothing left to draw
    store->beginPaint(region);
    {
      QPainter painter(store->paintDevice());
      for (const std::shared_ptr<SoloPaint>& part : parts) {
        painter.save();
        painter.setClipRegion(part->soloRegion());
        part->paintSolo(painter);
        painter.restore();
      }
    }
    store->endPaint();
    store->flush(region);
    lastSoloFrame_ = region;
    qCDebug(lcFrames) << "painted alone" << region;
    emit window_.frameSwapped();
    return true;
  }

  // What QPlatformWindow::windowEvent() does when the timer fires; a timer that is not running
  // means the frame was drawn meanwhile or the platform delivers the request its own way.
  void deliverUpdateRequest() {
    QPlatformWindow* platform = window_.handle();
    if (!platform) return;
    QBasicTimer& timer = PlatformUpdateTimer::of(*platform);
    if (!timer.isActive()) return;
    timer.stop();
    platform->deliverUpdateRequest();
  }

  QQuickWindow& window_;
  std::vector<std::weak_ptr<SoloPaint>> solos_;
  quint64 ordinaryFrames_ = 0;
  QRegion lastSoloFrame_;
  bool plain_ = false;  // a step without a part of its own asked: the frame is an ordinary one
  bool posted_ = false;
};

}  // namespace

void requestFrameAtOnce(QQuickWindow& window, const std::weak_ptr<SoloPaint>& solo) {
  FrameAtOnce::of(window).request(solo);
}

bool soloFramesPossible(const QQuickWindow& window) { return softwareLoopOf(window) != nullptr; }

QRegion lastSoloFrame(QQuickWindow& window) { return FrameAtOnce::of(window).lastSoloFrame(); }

quint64 ordinaryFramesOf(QQuickWindow& window) { return FrameAtOnce::of(window).ordinaryFrames(); }

}  // namespace qlm

#include "frame_at_once.moc"
