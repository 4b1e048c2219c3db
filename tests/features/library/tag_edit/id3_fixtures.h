#pragma once
// MP3 fixtures for the tag editor's tests and the independent readers that check its output:
// tones made by sox and encoded by lame, tags written by mutagen (id3_fixture.py beside this
// file), read back by mutagen and ffprobe, and ffmpeg's digest of the decoded audio.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "support/file_bytes.h"

namespace qlm::test {

/// An MP3 of `seconds` of tone at dir/name with no tag at all (it starts with an MPEG frame).
QString makeBareMp3(const QString& dir, const QString& name, double seconds = 1.5);
/// Writes an ID3v2 tag into the MP3 at `path` (the "make" keys of id3_fixture.py).
bool tagMp3(const QString& path, const QJsonObject& tag);
/// What mutagen reads of the file's ID3v2 tag (see id3_fixture.py "probe"); empty on failure.
QJsonObject mutagenProbe(const QString& path);
/// ffprobe's format tags of the file (title, artist, album, genre, track, ...).
QJsonObject ffprobeTags(const QString& path);
/// True when ffprobe finds an attached picture stream.
bool ffprobeHasCover(const QString& path);
/// The MD5 of the audio as ffmpeg decodes it ("ffmpeg -i x.mp3 -map 0:a -f md5 -").
QString decodedAudioMd5(const QString& path);

}  // namespace qlm::test
