#pragma once
// Logging category of the embedding layer ("qlm.engine").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(engineLog)
