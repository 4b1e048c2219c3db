#pragma once
// The keys that press a control that has the keyboard focus, as a click would: Enter, Return and
// Space. `activated` fires once per press (a held key repeats nothing), and the key goes no further.
// Other keys pass on as usual.
//   Item { activeFocusOnTab: true; ActivationKeys.onActivated: controller.next() }
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QKeyEvent;

namespace qlm {

class ActivationKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("attached: ActivationKeys.onActivated")
  QML_ATTACHED(ActivationKeys)

 public:
  /// Watches the attachee's key presses; an attachee that is not an item never activates.
  explicit ActivationKeys(QObject* attachee);
  static ActivationKeys* qmlAttachedProperties(QObject* object) { return new ActivationKeys(object); }

  /// Whether `event` is a press of one of the keys that activate a control.
  static bool activates(const QKeyEvent& event);

 signals:
  void activated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qlm
