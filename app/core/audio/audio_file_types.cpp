/*
 * Judges files by the extension in their name, never by their content; both checks share one
 * lower-case list.
 */
#include "core/audio/audio_file_types.h"

namespace qlm {

const QStringList& importableAudioExtensions() {
  static const QStringList extensions{"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"};
  return extensions;
}

bool isAudioFile(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  // For "/a.b/song" the text is "b/song", which matches nothing, so a dotted folder does no harm.
  return dot >= 0 && importableAudioExtensions().contains(path.mid(dot + 1).toLower());
}

bool isNamedAudioExtension(QStringView extension) {
  const QString lower = extension.toString().toLower();
  return importableAudioExtensions().contains(lower) || lower == u"mp4" || lower == u"caf";
}

}  // namespace qlm
