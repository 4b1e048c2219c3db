/*
 * Defines the logging category behind audioLog, whose messages carry the name "qlm.audio".
 */
#include "core/audio/audio_log.h"

Q_LOGGING_CATEGORY(audioLog, "qlm.audio")
