#pragma once
// Starts a preference write that nobody waits for: the value is in the store's memory at once, and
// a failure to write the file becomes one console line instead of leaving the task unobserved.

#include <QString>

#include "core/prefs/preference_store.h"

namespace qlm {

void writePreferenceInBackground(PreferenceStore& store, const QString& key, PrefValue value);

}  // namespace qlm
