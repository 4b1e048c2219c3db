#include <QStringList>

#include "core/audio/audio_player_service.h"

namespace qlm {

bool isAudioFile(const QString& path) {
  static const QStringList accepted{"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"};
  const qsizetype dot = path.lastIndexOf('.');
  return dot >= 0 && accepted.contains(path.mid(dot + 1).toLower());
}

}  // namespace qlm
