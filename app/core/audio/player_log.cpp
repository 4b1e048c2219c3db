/*
 * Sends playback lines to their own logging category, silent by default below warnings.
 */
#include "core/audio/player_log.h"

#include <QLoggingCategory>

namespace qlm {

Q_LOGGING_CATEGORY(playbackCategory, "qlm.playback", QtWarningMsg)

void notePlayback(const QString& line) { qCInfo(playbackCategory).noquote() << line; }

}  // namespace qlm
