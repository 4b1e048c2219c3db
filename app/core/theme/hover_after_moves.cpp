#include "core/theme/hover_after_moves.h"

#include <private/qquickdeliveryagent_p_p.h>
#include <private/qquickitem_p.h>
#include <private/qquickwindow_p.h>
#include <QEvent>
#include <QQuickWindow>

namespace qlm {

namespace {

// Changes that repaint an item where it stands.
constexpr quint32 kRepaintOnly = QQuickItemPrivate::Content | QQuickItemPrivate::Smooth |
                                 QQuickItemPrivate::OpacityValue | QQuickItemPrivate::Antialiasing;

// Whether one of the items changed since the last frame may now lie differently under the
// pointer: anything but a repaint where it stands.
bool itemsMayHaveMoved(QQuickWindow& window) {
  for (QQuickItem* item = QQuickWindowPrivate::get(&window)->dirtyItemList; item;) {
    const QQuickItemPrivate* changed = QQuickItemPrivate::get(item);
    if (changed->dirtyAttributes & ~kRepaintOnly) return true;
    item = changed->nextDirtyItem;
  }
  return false;
}

// Qt's check runs as the frame begins, on an update request or an exposure; just before it, this
// tells Qt whether the frame needs it.
class HoverAfterMoves : public QObject {
 public:
  explicit HoverAfterMoves(QQuickWindow& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)) {
      if (QQuickDeliveryAgentPrivate* agent = QQuickWindowPrivate::get(&window_)->deliveryAgentPrivate())
        agent->frameSynchronousHoverEnabled = itemsMayHaveMoved(window_);
    }
    return false;
  }

 private:
  QQuickWindow& window_;
};

}  // namespace

void checkHoverOnlyAfterMoves(QQuickWindow& window) { new HoverAfterMoves(window); }

}  // namespace qlm
