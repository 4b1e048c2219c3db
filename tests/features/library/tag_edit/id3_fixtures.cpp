/*
 * Makes MP3 files and reads their tags back by running outside programs, so that the tag writer is
 * checked by independent code. The public functions go through outputOf(), which blocks until the
 * program ends and throws when it fails, and JSON answers then pass through jsonOf(). tagMp3() and
 * mutagenProbe() turn the exception into a warning and a failure value, while the functions that
 * run lame, ffprobe and ffmpeg let it reach the caller.
 */
#include "id3_fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <stdexcept>

#include "support/source_dir.h"
#include "support/tone_files.h"

namespace qlm::test {

namespace {

/// Runs a tool and returns its standard output; throws with its error output when it fails.
QByteArray outputOf(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // The wait is limited to two minutes and also fails when the program could not be started. A
  // crash shows in the exit status, and an error that the tool reports itself shows in the exit
  // code.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error(
        (program + " " + args.join(' ') + " failed: " + QString::fromUtf8(p.readAllStandardError()))
            .toStdString());
  return p.readAllStandardOutput();
}

QString fixtureScript() { return test::sourceDir() + "/tests/features/library/tag_edit/id3_fixture.py"; }

// Text that is not a JSON object gives an empty object, so callers meet missing keys and not an
// error.
QJsonObject jsonOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

}  // namespace

QString makeBareMp3(const QString& dir, const QString& name, double seconds) {
  const QString wav = makeTone(dir, name + ".wav", seconds, 523, 0.4);
  const QString mp3 = QDir(dir).filePath(name);
  outputOf("lame", {"--quiet", "-b", "128", wav, mp3});
  QFile::remove(wav);
  return mp3;
}

bool tagMp3(const QString& path, const QJsonObject& tag) {
  try {
    // The whole tag travels as one argument of compact JSON. QProcess starts the program without a
    // shell, so quotes and spaces in the texts need no escaping.
    outputOf("/usr/bin/python3", {fixtureScript(), "make", path,
                                  QString::fromUtf8(QJsonDocument(tag).toJson(QJsonDocument::Compact))});
    return true;
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
    return false;
  }
}

QJsonObject mutagenProbe(const QString& path) {
  try {
    return jsonOf(outputOf("/usr/bin/python3", {fixtureScript(), "probe", path}));
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
    return {};
  }
}

QJsonObject ffprobeTags(const QString& path) {
  const QJsonObject all =
      jsonOf(outputOf("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}));
  return all.value("format").toObject().value("tags").toObject();
}

bool ffprobeHasCover(const QString& path) {
  const QJsonObject all =
      jsonOf(outputOf("ffprobe", {"-v", "error", "-show_entries",
                                  "stream=codec_type:stream_disposition=attached_pic", "-of", "json", path}));
  // A missing key reads as 0 through toInt(), so a stream without this disposition is passed over.
  for (const QJsonValue& stream : all.value("streams").toArray())
    if (stream.toObject().value("disposition").toObject().value("attached_pic").toInt() == 1) return true;
  return false;
}

// The digest covers the decoded samples, not the file, so it stays equal when only the tag
// changes. The map to 0:a leaves out an attached picture, which ffmpeg presents as a video stream.
QString decodedAudioMd5(const QString& path) {
  return QString::fromLatin1(outputOf("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}))
      .trimmed();
}

}  // namespace qlm::test
