#include "features/library/track_sort_controller.h"

#include "features/library/preference_write.h"

namespace qlm {

TrackSortController::TrackSortController(TrackListKind kind, std::shared_ptr<PreferenceStore> prefs)
    : kind_(kind),
      prefs_(std::move(prefs)),
      state_(resolveSortChoice(kind, prefs_->getString(sortFieldKey(kind)), prefs_->getBool(sortAscendingKey(kind)))) {}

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

TrackSortController& TrackSortControllers::of(TrackListKind kind) {
  auto& slot = controllers_[static_cast<size_t>(kind)];
  if (!slot) slot = std::make_unique<TrackSortController>(kind, prefs_);
  return *slot;
}

}  // namespace qlm
