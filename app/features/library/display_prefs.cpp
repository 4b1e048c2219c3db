/*
 * Reads both flags once at construction and answers from memory afterwards; a setter stores the
 * value first and signals only a real change.
 */
#include "features/library/display_prefs.h"

#include "core/prefs/preference_write.h"

namespace qlm {

namespace {
const QString kDurationKey = QStringLiteral("show_duration");
const QString kPlayCountKey = QStringLiteral("show_play_count");
}  // namespace

// `prefs_` is declared before the flags and so is initialised first, which their initialisers rely
// on.
DisplayPrefs::DisplayPrefs(std::shared_ptr<PreferenceStore> prefs)
    : prefs_(std::move(prefs)),
      duration_(prefs_->getBool(kDurationKey).value_or(true)),
      playCount_(prefs_->getBool(kPlayCountKey).value_or(true)) {}

void DisplayPrefs::setDuration(bool shown) {
  // Stored even when equal to the current value: choosing true while the key is absent still
  // writes the key, without a signal.
  writePreferenceInBackground(*prefs_, kDurationKey, shown);
  if (shown == duration_) return;
  duration_ = shown;
  emit stateChanged();
}

void DisplayPrefs::setPlayCount(bool shown) {
  writePreferenceInBackground(*prefs_, kPlayCountKey, shown);
  if (shown == playCount_) return;
  playCount_ = shown;
  emit stateChanged();
}

}  // namespace qlm
