#pragma once
// The library's logging category ("qlm.library"): failures of its background work.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(libraryLog)
