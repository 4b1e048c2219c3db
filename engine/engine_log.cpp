/*
 * Defines the logging category that the header only declares, under its filter name.
 */
#include "engine/engine_log.h"

Q_LOGGING_CATEGORY(engineLog, "qlm.engine")
