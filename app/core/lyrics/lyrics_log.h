#pragma once
// The logging category of the lyrics store, client and service; lines start with "lyrics: ".

#include <QLoggingCategory>

namespace qlm {
Q_DECLARE_LOGGING_CATEGORY(lyricsLog)
}
