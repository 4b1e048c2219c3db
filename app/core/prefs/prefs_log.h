#pragma once
// The logging category of the preference store and writer; lines start with "prefs: ".

#include <QLoggingCategory>

namespace qlm {
Q_DECLARE_LOGGING_CATEGORY(prefsLog)
}
