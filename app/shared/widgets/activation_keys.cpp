/*
 * Filters the key presses of the item it is attached to and turns the activating ones into a
 * signal.
 */
#include "shared/widgets/activation_keys.h"

#include <QKeyEvent>
#include <QQuickItem>

namespace qlm {

ActivationKeys::ActivationKeys(QObject* attachee) : QObject(attachee) {
  if (auto* item = qobject_cast<QQuickItem*>(attachee)) item->installEventFilter(this);
}

bool ActivationKeys::activates(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      return true;
    default:
      return false;
  }
}

bool ActivationKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!activates(key)) return false;
  // Repeats of a held key send no signal but are still consumed, so the item never sees them.
  if (!key.isAutoRepeat()) emit activated();
  return true;
}

}  // namespace qlm
