#include "support/broken_audio.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "support/audio_fixtures.h"

namespace qlm::test {

QString writeRandomBytes(const QString& path, int size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator random(seed);
  for (char& b : bytes) b = char(random.bounded(256));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
    qWarning("cannot write %s", qPrintable(path));
  return path;
}

QString writeFlacWithBrokenStreamInfo(const QString& path, double seconds) {
  if (!makeAudioFile(path, seconds)) return path;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return path;
  QByteArray bytes = file.readAll();
  // "fLaC", then the first metadata block's 4-byte header; STREAMINFO must come first.
  constexpr int kStreamInfo = 8;
  if (!bytes.startsWith("fLaC") || (bytes[4] & 0x7f) != 0 || bytes.size() < kStreamInfo + 34) {
    qWarning("%s is not a FLAC file that starts with its STREAMINFO", qPrintable(path));
    return path;
  }
  // Block sizes, frame sizes, sample rate, channels, sample size and length: all zero.
  for (int i = kStreamInfo; i < kStreamInfo + 18; ++i) bytes[i] = 0;
  file.seek(0);
  file.write(bytes);
  return path;
}

}  // namespace qlm::test
