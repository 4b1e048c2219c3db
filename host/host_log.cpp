/*
 * Defines the logging category object that the header only declares.
 */
#include "host/host_log.h"

Q_LOGGING_CATEGORY(hostLog, "qlm.host")
