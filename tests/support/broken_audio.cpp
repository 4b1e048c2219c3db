#include "support/broken_audio.h"

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>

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

QString writeWavTheOutputRefuses(const QString& path, double seconds) {
  constexpr quint32 kRate = 1000;
  const auto frames = quint32(seconds * kRate);
  QByteArray wav;
  QDataStream out(&wav, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + frames * 2);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << frames * 2;
  for (quint32 i = 0; i < frames; ++i)
    out << qint16(std::lround(16000 * std::sin(2 * M_PI * 100 * i / kRate)));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
    qWarning("cannot write %s", qPrintable(path));
  return path;
}

}  // namespace qlm::test
