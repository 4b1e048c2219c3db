/*
 * Starts a preference write that nobody awaits; a failure is logged under "prefs".
 */
#include "features/library/preference_write.h"

#include "features/library/run_detached.h"

namespace qlm {

void writePreferenceInBackground(PreferenceStore& store, const QString& key, PrefValue value) {
  runDetached(store.set(key, std::move(value)), "prefs");
}

}  // namespace qlm
