/*
 * Defines the logging category behind storageLog(), which filter rules address as "qlm.storage".
 */
#include "core/storage/storage_log.h"

namespace qlm {
Q_LOGGING_CATEGORY(storageLog, "qlm.storage")
}
