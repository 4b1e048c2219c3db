#include "features/import/cloud/cloud_sort.h"

#include "core/l10n/tr.h"
#include "core/prefs/preference_write.h"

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
  if (next == state_) return;
  state_ = next;
  emit stateChanged();
}

namespace {

QVariantMap menuItem(const QString& value, const QString& label, const QString& icon, bool checked) {
  return {{"value", value},
          {"label", label},
          {"icon", QStringLiteral("assets/icons/lists/%1.svg").arg(icon)},
          {"checked", checked}};
}

}  // namespace

QVariantList CloudSortController::menuEntries() const {
  return {
      menuItem(QStringLiteral("name"), qlm::tr("Name"), QStringLiteral("text-fields"), !state_.bySize),
      menuItem(QStringLiteral("size"), qlm::tr("Size"), QStringLiteral("storage"), state_.bySize),
      QVariantMap{{"divider", true}},
      menuItem(QStringLiteral("asc"), qlm::tr("Ascending"), QStringLiteral("arrow-down"), state_.ascending),
      menuItem(QStringLiteral("desc"), qlm::tr("Descending"), QStringLiteral("arrow-up"), !state_.ascending)};
}

void CloudSortController::choose(const QVariant& value) {
  const QString chosen = value.toString();
  if (chosen == QLatin1String("name") || chosen == QLatin1String("size")) {
    setBySize(chosen == QLatin1String("size"));
  } else if (chosen == QLatin1String("asc") || chosen == QLatin1String("desc")) {
    setAscending(chosen == QLatin1String("asc"));
  }
}

}  // namespace qlm
