/*
 * Defines the category that the header declares; logging rules select it as "qlm.startup".
 */
#include "startup_log.h"

namespace qlm {
Q_LOGGING_CATEGORY(startupLog, "qlm.startup")
}
