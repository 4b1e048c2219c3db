#include "support/broken_audio.h"

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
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

namespace {

quint8 crc8(const char* data, qsizetype size) {
  quint8 crc = 0;
  for (qsizetype i = 0; i < size; ++i) {
    crc ^= quint8(data[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x07) : quint8(crc << 1);
  }
  return crc;
}

// The length of the FLAC frame header at `at`, its CRC-8 included; 0 when none starts there.
qsizetype frameHeaderLength(const QByteArray& b, qsizetype at) {
  if (at + 6 > b.size() || quint8(b[at]) != 0xff || (quint8(b[at + 1]) & 0xfe) != 0xf8) return 0;
  const int blockSize = quint8(b[at + 2]) >> 4, sampleRate = quint8(b[at + 2]) & 0x0f;
  // The frame number, UTF-8 coded: one byte, or as many as its first byte has leading ones.
  const quint8 first = quint8(b[at + 4]);
  int numberBytes = 1;
  if (first & 0x80)
    for (numberBytes = 0; numberBytes < 8 && (first & (0x80 >> numberBytes));) ++numberBytes;
  qsizetype length = 4 + numberBytes +
                     (blockSize == 6   ? 1
                      : blockSize == 7 ? 2
                                       : 0) +
                     (sampleRate == 12                       ? 1
                      : sampleRate == 13 || sampleRate == 14 ? 2
                                                             : 0);
  if (at + length >= b.size() || crc8(b.constData() + at, length) != quint8(b[at + length])) return 0;
  return length + 1;
}

// Encodes a tone as FLAC at `path` and hands its bytes and where its first frame starts to
// `damage`, which changes the frames; writes the result back.
template <class Damage>
QString writeDamagedFlac(const QString& path, double seconds, Damage damage) {
  if (!makeAudioFile(path, seconds)) return path;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return path;
  QByteArray bytes = file.readAll();
  // "fLaC", then metadata blocks of a 4-byte header each (the last one flagged), then the frames.
  qsizetype at = 4;
  bool last = false;
  while (!last && at + 4 <= bytes.size()) {
    last = bytes[at] & 0x80;
    at += 4 + ((quint8(bytes[at + 1]) << 16) | (quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]));
  }
  if (!bytes.startsWith("fLaC") || !last || !frameHeaderLength(bytes, at)) {
    qWarning("%s is not a FLAC file with frames", qPrintable(path));
    return path;
  }
  damage(bytes, at);
  file.seek(0);
  file.write(bytes);
  return path;
}

// Random, but never 0xff: no byte of it can start a frame header.
char noSync(QRandomGenerator& random) { return char(random.bounded(255)); }

}  // namespace

QString writeFlacWithDamagedFrames(const QString& path, double seconds) {
  return writeDamagedFlac(path, seconds, [](QByteArray& bytes, qsizetype at) {
    // Every frame keeps its header, so that the file still reads as frames of a FLAC stream; what
    // follows each header is random.
    QRandomGenerator random(11);
    while (at < bytes.size()) {
      at += frameHeaderLength(bytes, at);
      for (; at < bytes.size() && !frameHeaderLength(bytes, at); ++at) bytes[at] = noSync(random);
    }
  });
}

QString writeFlacDamagedInItsSecondHalf(const QString& path, double seconds) {
  return writeDamagedFlac(path, seconds, [](QByteArray& bytes, qsizetype at) {
    // The first half of the frames stays whole; from the first frame past the middle, every frame
    // keeps its header and what follows it is random.
    at += (bytes.size() - at) / 2;
    while (at < bytes.size() && !frameHeaderLength(bytes, at)) ++at;
    QRandomGenerator random(17);
    while (at < bytes.size()) {
      at += frameHeaderLength(bytes, at);
      for (; at < bytes.size() && !frameHeaderLength(bytes, at); ++at) bytes[at] = noSync(random);
    }
  });
}

QString writeFlacWithScrambledFrames(const QString& path, quint32 seed, double seconds) {
  return writeDamagedFlac(path, seconds, [seed](QByteArray& bytes, qsizetype at) {
    QRandomGenerator random(seed);
    for (; at < bytes.size(); at += 100)
      for (qsizetype i = at; i < std::min(at + 64, bytes.size()); ++i) bytes[i] = char(random.bounded(256));
  });
}

QString writeFlacWithoutFrames(const QString& path, double seconds) {
  return writeDamagedFlac(path, seconds, [](QByteArray& bytes, qsizetype at) {
    QRandomGenerator random(13);
    for (; at < bytes.size(); ++at) bytes[at] = noSync(random);
  });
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

QString writeSingleFrameWav(const QString& path) {
  runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1s", "sine", "440"});
  return path;
}

}  // namespace qlm::test
