#pragma once
// Real audio files for tests: a tone encoded by ffmpeg in any accepted format, tagged by mutagen
// (tests/support/tag_fixture.py), so that our reader is checked against an independent writer.

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qlm::test {

/// The nine accepted extensions, one fixture format each.
QStringList audioFormats();

/// Writes a `seconds` long stereo tone at `path`, encoded after the path's extension, then writes
/// `tags` (keys of tag_fixture.py) when not empty. Fails the current test on any tool error.
bool makeAudioFile(const QString& path, double seconds, const QJsonObject& tags = {});
/// The same for an Ogg file of FLAC audio (its extension is the path's own, ".ogg" as a rule).
bool makeOggFlacFile(const QString& path, double seconds, const QJsonObject& tags = {});

/// A small PNG of one colour, and a file holding it (for the "cover" tag key).
QByteArray coverImage(const QColor& color, int size = 16);
QString writeCoverFile(const QString& path, const QColor& color);

/// Runs a command, failing the current test with its output when it does not exit with 0.
bool runTool(const QString& program, const QStringList& args);

}  // namespace qlm::test
