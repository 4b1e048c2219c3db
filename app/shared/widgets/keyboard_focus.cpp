/*
 * An event filter on the attachee turns focus events into the shown flag. The reason for the
 * latest focus is remembered apart from the flag, so it survives the loss of focus.
 */
#include "shared/widgets/keyboard_focus.h"

#include <QFocusEvent>
#include <QQuickItem>

namespace qlm {

KeyboardFocus::KeyboardFocus(QObject* attachee) : QObject(attachee) {
  if (auto* item = qobject_cast<QQuickItem*>(attachee)) item->installEventFilter(this);
}

bool KeyboardFocus::showsAfter(Qt::FocusReason reason, bool shownBefore) {
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      return true;
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
      // The focus is coming back rather than being moved, so the earlier answer stands.
      return shownBefore;
    default:
      return false;
  }
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    fromKeyboard_ = showsAfter(static_cast<QFocusEvent*>(event)->reason(), fromKeyboard_);
    setShown(fromKeyboard_);
  } else if (event->type() == QEvent::FocusOut) {
    // fromKeyboard_ keeps its value here; the next FocusIn passes it on as shownBefore.
    setShown(false);
  }
  return QObject::eventFilter(watched, event);
}

void KeyboardFocus::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  emit shownChanged();
}

}  // namespace qlm
