#include "features/library/track_sort_controller.h"

#include "core/l10n/tr.h"
#include "core/prefs/preference_write.h"

namespace qlm {

TrackSortController::TrackSortController(TrackListKind kind, std::shared_ptr<PreferenceStore> prefs)
    : kind_(kind),
      prefs_(std::move(prefs)),
      state_(resolveSortChoice(kind, prefs_->getString(sortFieldKey(kind)),
                               prefs_->getBool(sortAscendingKey(kind)))) {}

QVariantList TrackSortController::offeredFields() const {
  QVariantList fields;
  for (SortField f : sortFieldsFor(kind_)) fields.append(static_cast<int>(f));
  return fields;
}

void TrackSortController::setField(SortField field) {
  if (!sortFieldsFor(kind_).contains(field)) return;
  writePreferenceInBackground(*prefs_, sortFieldKey(kind_), sortFieldName(field));
  replace(state_.withField(field));
}

void TrackSortController::setAscending(bool ascending) {
  writePreferenceInBackground(*prefs_, sortAscendingKey(kind_), ascending);
  replace(state_.withAscending(ascending));
}

void TrackSortController::replace(SortChoice next) {
  if (next == state_) return;
  state_ = next;
  emit stateChanged();
}

namespace {

QString iconOf(SortField field) {
  static const char* const kIcons[] = {"text-fields", "subject",  "calendar", "person",
                                       "album",       "category", "number",   "clock",
                                       "storage",     "tune",     "history",  "bar-chart"};
  return QStringLiteral("assets/icons/lists/%1.svg").arg(QLatin1String(kIcons[static_cast<int>(field)]));
}

QVariantMap menuItem(const QString& value, const QString& label, const QString& icon, bool checked) {
  return {{"value", value}, {"label", label}, {"icon", icon}, {"checked", checked}};
}

}  // namespace

QVariantList TrackSortController::menuEntries() const {
  QVariantList entries;
  for (SortField f : sortFieldsFor(kind_)) {
    entries.append(menuItem(QStringLiteral("field:%1").arg(static_cast<int>(f)), sortFieldLabel(f), iconOf(f),
                            f == state_.field));
  }
  if (!entries.isEmpty()) entries.append(QVariantMap{{"divider", true}});
  entries.append(menuItem(QStringLiteral("ascending"), qlm::tr("Ascending"),
                          QStringLiteral("assets/icons/lists/arrow-down.svg"), state_.ascending));
  entries.append(menuItem(QStringLiteral("descending"), qlm::tr("Descending"),
                          QStringLiteral("assets/icons/lists/arrow-up.svg"), !state_.ascending));
  return entries;
}

void TrackSortController::choose(const QVariant& value) {
  const QString chosen = value.toString();
  if (chosen == QLatin1String("ascending")) {
    setAscending(true);
  } else if (chosen == QLatin1String("descending")) {
    setAscending(false);
  } else if (chosen.startsWith(QLatin1String("field:"))) {
    bool ok = false;
    const int field = chosen.mid(6).toInt(&ok);
    if (ok && field >= 0 && field <= static_cast<int>(SortField::mostPlayed))
      setField(static_cast<SortField>(field));
  }
}

TrackSortController& TrackSortControllers::of(TrackListKind kind) {
  auto& slot = controllers_[static_cast<size_t>(kind)];
  if (!slot) slot = std::make_unique<TrackSortController>(kind, prefs_);
  return *slot;
}

}  // namespace qlm
