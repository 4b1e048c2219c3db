#pragma once
// The playback subsystem's diagnostic lines (engines, opened files, crossfades, engine messages).

#include <QString>

namespace qlm {

void notePlayback(const QString& line);

}  // namespace qlm
