/*
 * Defines the "qlm.lyrics" category, by which log output can be filtered.
 */
#include "core/lyrics/lyrics_log.h"

namespace qlm {
Q_LOGGING_CATEGORY(lyricsLog, "qlm.lyrics")
}
