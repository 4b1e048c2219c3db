#pragma once
// The rules of QlmMenu: which item the keyboard moves to, and how wide the menu is. QML reads them
// through the singleton MenuRules.

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>

#include "shared/widgets/menu_entry.h"

namespace qlm {

class MenuRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  /// The next item from `index` in `direction` (+1 or -1) that is enabled and not a divider,
  /// wrapping around; -1 when there is none.
  Q_INVOKABLE static int nextItem(const QList<qlm::MenuEntry>& entries, int index, int direction);
  /// The item that has the focus when the menu opens: the ticked one, so the highlight and the
  /// check mark name the same entry, else the first enabled item; -1 when there is none.
  Q_INVOKABLE static int openingItem(const QList<qlm::MenuEntry>& entries);
  /// The item that a move in `direction` focuses from the focused one (-1 for none): the first
  /// item forwards and the last one backwards when none has the focus.
  Q_INVOKABLE static int moveTarget(const QList<qlm::MenuEntry>& entries, int focused, int direction);
  /// The width the widest entry asks for, its label in `font`: insets and padding, the icon and
  /// the check mark where it has them.
  Q_INVOKABLE static double widestEntry(const QList<qlm::MenuEntry>& entries, const QFont& font);
  /// The menu's width: the widest entry's, within 240 and 320.
  Q_INVOKABLE static double panelWidth(const QList<qlm::MenuEntry>& entries, const QFont& font);
};

}  // namespace qlm
