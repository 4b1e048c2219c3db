#pragma once
// The logging category of the sound settings: console lines for what no user sees (a stored value
// that cannot be read, a background write that failed).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(audioLog)
