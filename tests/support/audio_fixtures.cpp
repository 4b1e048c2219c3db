/*
 * Makes audio and cover files for tests. An audio file takes two steps: ffmpeg encodes a 440 Hz
 * tone with the options chosen for the format, then a Python script writes the tags. Both run
 * through runTool(), whose false result ends the work and is passed on to the caller.
 */
#include "support/audio_fixtures.h"
#include "support/source_dir.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace qlm::test {

namespace {

/// ffmpeg output options per extension; ffmpeg's own tags are left out so only mutagen's count.
QStringList encoderArgs(const QString& ext) {
  if (ext == "mp3") return {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "0", "-write_xing", "1"};
  if (ext == "flac") return {"-c:a", "flac"};
  if (ext == "wav") return {"-c:a", "pcm_s16le"};
  if (ext == "m4a") return {"-c:a", "aac", "-b:a", "128k"};
  if (ext == "aac") return {"-c:a", "aac", "-b:a", "128k", "-f", "adts"};
  if (ext == "aiff" || ext == "aif") return {"-c:a", "pcm_s16be", "-f", "aiff"};
  if (ext == "ogg") return {"-c:a", "libvorbis", "-q:a", "3"};
  // The tone is made at 44100 Hz, a rate that Opus does not take, so it is resampled to 48000.
  if (ext == "opus") return {"-c:a", "libopus", "-b:a", "96k", "-ar", "48000"};
  // An empty list marks an unknown extension; makeAudioFile() then returns false without starting
  // ffmpeg.
  return {};
}

}  // namespace

bool runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  // A program that cannot be started, runs longer than 120 s, crashes or exits with another code
  // than 0 counts as failed.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning().noquote() << program << args.join(' ') << "failed:" << p.readAll();
    return false;
  }
  return true;
}

namespace {

/// Encodes the tone with ffmpeg's `codec` options, then writes the tags with mutagen.
bool encodeAndTag(const QString& path, double seconds, const QStringList& codec, const QJsonObject& tags) {
  const QString tone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
  QStringList args{"-nostdin", "-loglevel", "error",         "-y", "-f",      "lavfi",    "-i", tone,
                   "-ac",      "2",         "-map_metadata", "-1", "-fflags", "+bitexact"};
  args << codec << path;
  if (!runTool("ffmpeg", args)) return false;
  // Without tags the encoded file is already complete, and Python is not needed.
  if (tags.isEmpty()) return true;
  const QString script = sourceDir() + "/tests/support/tag_fixture.py";
  const QString json = QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact));
  return runTool("/usr/bin/python3", {script, path, json});
}

}  // namespace

QStringList audioFormats() { return {"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"}; }

bool makeAudioFile(const QString& path, double seconds, const QJsonObject& tags) {
  // The case of the extension does not matter: "A.MP3" gives "mp3".
  const QStringList codec = encoderArgs(QFileInfo(path).suffix().toLower());
  return !codec.isEmpty() && encodeAndTag(path, seconds, codec, tags);
}

bool makeOggFlacFile(const QString& path, double seconds, const QJsonObject& tags) {
  // The options are given here because encoderArgs() would choose Vorbis for ".ogg"; "-f ogg"
  // fixes the container whatever the path's extension is.
  return encodeAndTag(path, seconds, {"-c:a", "flac", "-f", "ogg"}, tags);
}

QByteArray coverImage(const QColor& color, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A buffer has no file name to take the format from, so it is named.
  image.save(&buffer, "PNG");
  return bytes;
}

QString writeCoverFile(const QString& path, const QColor& color) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(coverImage(color));
  return path;
}

}  // namespace qlm::test
