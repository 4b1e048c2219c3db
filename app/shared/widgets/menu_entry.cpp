/*
 * Builds menu entries from loosely typed QML fields and makes dividers. A converter registered
 * during static initialisation lets QVariant turn a map into an entry through fromFields.
 */
#include "shared/widgets/menu_entry.h"

namespace qlm {

namespace {

// The type is checked as well, so a number or a string does not count as true, nor below as false.
bool isTrue(const QVariant& v) { return v.typeId() == QMetaType::Bool && v.toBool(); }
bool isFalse(const QVariant& v) { return v.typeId() == QMetaType::Bool && !v.toBool(); }

// The menus that QML writes as lists of objects reach a list of entries through this.
[[maybe_unused]] const bool converts =
    QMetaType::registerConverter<QVariantMap, MenuEntry>(&MenuEntry::fromFields);

}  // namespace

MenuEntry MenuEntry::fromFields(const QVariantMap& fields) {
  MenuEntry entry;
  entry.value = fields.value(QStringLiteral("value"));
  entry.label = fields.value(QStringLiteral("label")).toString();
  entry.icon = fields.value(QStringLiteral("icon")).toString();
  entry.checked = isTrue(fields.value(QStringLiteral("checked")));
  entry.destructive = fields.value(QStringLiteral("destructive")).toBool();
  // A missing field gives an invalid QVariant, which is not false, so the entry stays enabled.
  entry.enabled = !isFalse(fields.value(QStringLiteral("enabled")));
  entry.divider = isTrue(fields.value(QStringLiteral("divider")));
  return entry;
}

MenuEntry MenuEntry::makeDivider() {
  MenuEntry entry;
  entry.divider = true;
  return entry;
}

}  // namespace qlm
