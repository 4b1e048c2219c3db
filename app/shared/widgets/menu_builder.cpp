/*
 * Collects menu entries through calls that return the builder, so they can be chained. The setters
 * work on the last entry of the list, which makes the order of calls matter.
 */
#include "shared/widgets/menu_builder.h"

#include "core/l10n/tr.h"

namespace qlm {

QString MenuBuilder::listIcon(const char* name) {
  return QStringLiteral("assets/icons/lists/%1.svg").arg(QLatin1String(name));
}

MenuBuilder& MenuBuilder::item(QVariant value, QString label, QString icon) {
  MenuEntry entry;
  entry.value = std::move(value);
  entry.label = std::move(label);
  entry.icon = std::move(icon);
  entries_.append(std::move(entry));
  return *this;
}

MenuBuilder& MenuBuilder::checked(bool on) {
  // last() must not be called on an empty list, so a setter that comes before any entry does
  // nothing.
  if (!entries_.isEmpty()) entries_.last().checked = on;
  return *this;
}

MenuBuilder& MenuBuilder::destructive(bool on) {
  if (!entries_.isEmpty()) entries_.last().destructive = on;
  return *this;
}

MenuBuilder& MenuBuilder::enabled(bool on) {
  if (!entries_.isEmpty()) entries_.last().enabled = on;
  return *this;
}

MenuBuilder& MenuBuilder::divider() {
  entries_.append(MenuEntry::makeDivider());
  return *this;
}

MenuBuilder& MenuBuilder::group() {
  // The first group gets no divider, so group() puts no line at the top of a menu.
  if (!entries_.isEmpty()) divider();
  return *this;
}

MenuBuilder& MenuBuilder::sortOrder(bool ascending) {
  // checked() applies to the item just added, so exactly one of the two gets the tick.
  item(QStringLiteral("ascending"), qlm::tr("Ascending"), listIcon("arrow-down")).checked(ascending);
  return item(QStringLiteral("descending"), qlm::tr("Descending"), listIcon("arrow-up")).checked(!ascending);
}

std::optional<bool> MenuBuilder::chosenSortOrder(const QVariant& value) {
  // These strings must stay the same as the values that sortOrder gives its items.
  const QString chosen = value.toString();
  if (chosen == QLatin1String("ascending")) return true;
  if (chosen == QLatin1String("descending")) return false;
  return std::nullopt;
}

}  // namespace qlm
