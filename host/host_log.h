#pragma once
// Logging category of the host program ("qlm.host").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(hostLog)
