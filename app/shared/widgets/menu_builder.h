#pragma once
// Builds the entries of a menu in order: items, each set up further by the calls that follow it,
// and dividers, one opening each group that follows another.
//
//   MenuBuilder menu;
//   menu.item(QStringLiteral("edit"), qlm::tr("Edit"), MenuBuilder::listIcon("edit")).enabled(usable);
//   menu.group().item(QStringLiteral("delete"), qlm::tr("Delete")).destructive();
//   return menu.entries();

#include <QString>
#include <QVariant>
#include <optional>

#include "shared/widgets/menu_entry.h"

namespace qlm {

class MenuBuilder {
 public:
  /// The path of one of the list icons, "assets/icons/lists/<name>.svg".
  static QString listIcon(const char* name);

  MenuBuilder& item(QVariant value, QString label, QString icon = {});
  /// These change the item added last.
  MenuBuilder& checked(bool on = true);
  MenuBuilder& destructive(bool on = true);
  MenuBuilder& enabled(bool on);
  MenuBuilder& divider();
  /// A divider when the menu has entries already: what opens a group that follows another.
  MenuBuilder& group();
  /// The two directions of a sort, "Ascending" and "Descending" (values "ascending" and
  /// "descending"), the current one checked.
  MenuBuilder& sortOrder(bool ascending);
  /// The direction a chosen value of sortOrder stands for; none for any other value.
  static std::optional<bool> chosenSortOrder(const QVariant& value);

  bool isEmpty() const { return entries_.isEmpty(); }
  const MenuEntries& entries() const { return entries_; }

 private:
  MenuEntries entries_;
};

}  // namespace qlm
