/*
 * Hands the store's write task to runInBackground together with a log category and a label that
 * names the key.
 */
#include "core/prefs/preference_write.h"

#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"

namespace qlm {

void writePreferenceInBackground(PreferenceStore& store, const QString& key, PrefValue value) {
  runInBackground(store.set(key, std::move(value)), lcPrefs, QStringLiteral("save \"%1\"").arg(key));
}

}  // namespace qlm
