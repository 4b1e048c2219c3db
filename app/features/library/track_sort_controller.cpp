/*
 * Holds one list kind's sort choice in memory and writes each choice to the preferences in the
 * background. The constructor resolves the stored values; after that the setters write first and
 * then replace the state. Menu values are strings made by menuEntries and read back by choose, so
 * both must keep the same format.
 */
#include "features/library/track_sort_controller.h"

#include "core/l10n/tr.h"
#include "core/prefs/preference_write.h"
#include "shared/widgets/menu_builder.h"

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
  // The check comes before the write, so a field that the menu could not show is not stored
  // either.
  if (!sortFieldsFor(kind_).contains(field)) return;
  writePreferenceInBackground(*prefs_, sortFieldKey(kind_), sortFieldName(field));
  replace(state_.withField(field));
}

void TrackSortController::setAscending(bool ascending) {
  writePreferenceInBackground(*prefs_, sortAscendingKey(kind_), ascending);
  replace(state_.withAscending(ascending));
}

void TrackSortController::replace(SortChoice next) {
  // Choosing the current value again still writes the preference, but no signal goes out.
  if (next == state_) return;
  state_ = next;
  emit stateChanged();
}

namespace {

QString iconOf(SortField field) {
  // Indexed by the field's number, so the names must stay in the enum's order, one for each field.
  static const char* const kIcons[] = {"text-fields", "subject",  "calendar", "person",
                                       "album",       "category", "number",   "clock",
                                       "storage",     "tune",     "history",  "bar-chart"};
  return MenuBuilder::listIcon(kIcons[static_cast<int>(field)]);
}

}  // namespace

QList<MenuEntry> TrackSortController::menuEntries() const {
  MenuBuilder menu;
  for (SortField f : sortFieldsFor(kind_))
    menu.item(QStringLiteral("field:%1").arg(static_cast<int>(f)), sortFieldLabel(f), iconOf(f))
        .checked(f == state_.field);
  return menu.group().sortOrder(state_.ascending).entries();
}

void TrackSortController::choose(const QVariant& value) {
  const QString chosen = value.toString();
  if (const std::optional<bool> ascending = MenuBuilder::chosenSortOrder(value)) {
    setAscending(*ascending);
  } else if (chosen.startsWith(QLatin1String("field:"))) {
    bool ok = false;
    // Six is the length of "field:", so "field:3" leaves "3". The range is checked before the
    // cast, and a field numbered above mostPlayed would be refused here.
    const int field = chosen.mid(6).toInt(&ok);
    if (ok && field >= 0 && field <= static_cast<int>(SortField::mostPlayed))
      setField(static_cast<SortField>(field));
  }
}

TrackSortController& TrackSortControllers::of(TrackListKind kind) {
  // The kind's number is its slot, so the array must have room for every kind. Controllers are
  // held by pointer and not replaced, so a returned reference lasts as long as this object.
  auto& slot = controllers_[static_cast<size_t>(kind)];
  if (!slot) slot = std::make_unique<TrackSortController>(kind, prefs_);
  return *slot;
}

}  // namespace qlm
