/*
 * Defines the category once; sources including the header log to it.
 */
#include "features/library/library_log.h"

Q_LOGGING_CATEGORY(libraryLog, "qlm.library")
