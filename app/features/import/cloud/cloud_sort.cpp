/*
 * Keeps the cloud browser's sort choice in memory and in the preferences. The constructor reads
 * both keys once; later a menu choice goes through choose to one of the setters, which starts the
 * background write and hands the new pair to replace.
 */
#include "features/import/cloud/cloud_sort.h"

#include "core/l10n/tr.h"
#include "core/prefs/preference_write.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {

CloudSortController::CloudSortController(std::shared_ptr<PreferenceStore> prefs)
    : prefs_(std::move(prefs)),
      state_{prefs_->getString(fieldKey) == QStringLiteral("size"),
             prefs_->getBool(ascendingKey).value_or(true)} {}

void CloudSortController::setBySize(bool bySize) {
  writePreferenceInBackground(*prefs_, fieldKey, bySize ? QStringLiteral("size") : QStringLiteral("name"));
  replace({bySize, state_.ascending});
}

void CloudSortController::setAscending(bool ascending) {
  writePreferenceInBackground(*prefs_, ascendingKey, ascending);
  replace({state_.bySize, ascending});
}

void CloudSortController::replace(CloudSort next) {
  // Choosing the ticked item again still writes the preference, but emits no stateChanged.
  if (next == state_) return;
  state_ = next;
  emit stateChanged();
}

QList<MenuEntry> CloudSortController::menuEntries() const {
  MenuBuilder menu;
  menu.item(QStringLiteral("name"), qlm::tr("Name"), MenuBuilder::listIcon("text-fields"))
      .checked(!state_.bySize);
  menu.item(QStringLiteral("size"), qlm::tr("Size"), MenuBuilder::listIcon("storage")).checked(state_.bySize);
  return menu.divider().sortOrder(state_.ascending).entries();
}

void CloudSortController::choose(const QVariant& value) {
  const QString chosen = value.toString();
  // The two field names are tested first, and what is left is tried as a sort order. A value that
  // is neither gives an empty optional and falls through.
  if (chosen == QLatin1String("name") || chosen == QLatin1String("size")) {
    setBySize(chosen == QLatin1String("size"));
  } else if (const std::optional<bool> ascending = MenuBuilder::chosenSortOrder(value)) {
    setAscending(*ascending);
  }
}

}  // namespace qlm
