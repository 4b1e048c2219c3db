#pragma once
// The logging category of the song storage; lines start with "storage: ".

#include <QLoggingCategory>

namespace qlm {
Q_DECLARE_LOGGING_CATEGORY(storageLog)
}
