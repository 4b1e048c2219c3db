#pragma once
// The logging category of the start-up sequence; lines start with "startup: ".

#include <QLoggingCategory>

namespace qlm {
Q_DECLARE_LOGGING_CATEGORY(startupLog)
}
