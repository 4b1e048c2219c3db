#pragma once
// Where the keyboard is, shown only to the keyboard's user: `KeyboardFocus.shown` is true while the
// attachee has the active focus and it came from the keyboard (Tab, Shift+Tab, a shortcut). Focus
// that a screen, a click or code gave it shows nothing, so the pointer's user never sees a ring.
// Focus given back when a popup closes or the window is active again looks as it did when it left.
//   Rectangle { visible: button.KeyboardFocus.shown; border.color: Theme.accent }
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace qlm {

class KeyboardFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("attached: KeyboardFocus.shown")
  QML_ATTACHED(KeyboardFocus)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

 public:
  /// Watches the attachee's focus events; an attachee that is not an item never shows.
  explicit KeyboardFocus(QObject* attachee);
  static KeyboardFocus* qmlAttachedProperties(QObject* object) { return new KeyboardFocus(object); }

  bool shown() const { return shown_; }

  /// Whether focus that arrives for `reason` shows, when it showed (`shownBefore`) the last time
  /// the item had it.
  static bool showsAfter(Qt::FocusReason reason, bool shownBefore);

 signals:
  void shownChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setShown(bool shown);

  bool fromKeyboard_ = false;  // how the focus came the last time the item had it
  bool shown_ = false;
};

}  // namespace qlm
