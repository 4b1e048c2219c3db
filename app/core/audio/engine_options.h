#pragma once
// The libmpv options every playback engine is created with, and the audio-output override that tests
// and machines without a sound device give through QLM_AUDIO_OUTPUT.

#include <QString>

#include "core/audio/lib/mpv_engine.h"

namespace qlm {

/// Options for an engine whose audio goes to mpv's default output, or to `audioOutput` when that is
/// not empty: "null" (no sound, in real time), "pcm:<file.wav>" (a WAV capture), or any mpv "ao" name.
EngineOptions playbackEngineOptions(const QString& audioOutput);

/// The value of QLM_AUDIO_OUTPUT, empty when unset.
QString audioOutputFromEnvironment();

/// The "ao" options for an output text as described above; none for an empty text.
EngineOptions audioOutputOptions(const QString& audioOutput);

}  // namespace qlm
