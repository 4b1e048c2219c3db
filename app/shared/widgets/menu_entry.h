#pragma once
// One entry of a QlmMenu: an item (a value handed back when it is chosen, a label, an optional
// icon, a check mark, red when destructive, dimmed when disabled) or a divider. QML sees it as the
// value type `menuEntry`, and a QList<MenuEntry> as a list of them; a JavaScript object with
// those fields ({value: 1, label: "One"}, {divider: true}), which reaches C++ as a QVariantMap,
// converts to one.

#include <QtQml/qqml.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qlm {

struct MenuEntry {
  Q_GADGET
  QML_VALUE_TYPE(menuEntry)
  Q_PROPERTY(QVariant value MEMBER value)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(bool checked MEMBER checked)
  Q_PROPERTY(bool destructive MEMBER destructive)
  Q_PROPERTY(bool enabled MEMBER enabled)
  Q_PROPERTY(bool divider MEMBER divider)

 public:
  QVariant value;  ///< what the menu gives when the item is chosen; none for a divider
  QString label;
  QString icon;  ///< an asset path; empty for none
  bool checked = false;
  bool destructive = false;
  bool enabled = true;
  bool divider = false;

  /// From the fields of a JavaScript object: missing ones keep their defaults; only `false`
  /// disables and only `true` checks or divides, as the menu always read them. QVariant converts
  /// a QVariantMap with it.
  static MenuEntry fromFields(const QVariantMap& fields);
  static MenuEntry makeDivider();
  bool operator==(const MenuEntry&) const = default;
};

using MenuEntries = QList<MenuEntry>;

struct MenuEntriesForeign {
  Q_GADGET
  QML_FOREIGN(QList<qlm::MenuEntry>)
  QML_ANONYMOUS
  QML_SEQUENTIAL_CONTAINER(qlm::MenuEntry)
};

}  // namespace qlm
