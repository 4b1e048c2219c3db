#include "support/false_length_mp3.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "support/audio_fixtures.h"
#include "support/tone_files.h"

namespace qlm::test {

bool writeMp3WithFalseLength(const QString& path, double seconds, quint32 claimedFrames) {
  const QFileInfo target(path);
  const QString wav = makeTone(target.absolutePath(), target.completeBaseName() + ".source.wav", seconds);
  const bool encoded = runTool("lame", {"--quiet", "--cbr", "-b", "128", wav, path});
  QFile::remove(wav);
  if (!encoded) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  // The header sits in the first frame, after its side information: the tag, 4 bytes of flags
  // and, when the lowest flag is set, the frame count (big-endian).
  qsizetype tag = bytes.indexOf("Info");
  if (tag < 0 || tag > 64) tag = bytes.indexOf("Xing");
  if (tag < 0 || tag > 64 || tag + 12 > bytes.size() || !(quint8(bytes[tag + 7]) & 1)) {
    qWarning("lame wrote no Xing header with a frame count in %s", qPrintable(path));
    return false;
  }
  qToBigEndian(claimedFrames, bytes.data() + tag + 8);
  return file.seek(0) && file.write(bytes) == bytes.size();
}

}  // namespace qlm::test
