/*
 * Defines the prefsLog category, which logging rules address as "qlm.prefs".
 */
#include "core/prefs/prefs_log.h"

namespace qlm {
Q_LOGGING_CATEGORY(prefsLog, "qlm.prefs")
}
