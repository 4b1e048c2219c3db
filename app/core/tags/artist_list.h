#pragma once
// One track credited to several artists, as tags hold them (several ID3v2.4 texts in one frame,
// several Vorbis comments, several MP4 atoms, several APE values): the library keeps one artist
// text, the same for every format. The names are joined by ", ", which the lyrics search reads
// back as a list and takes its first artist from.

#include <QString>
#include <QStringList>

namespace qlm {

/// The artists' names, trimmed, without the blank ones, joined by ", ". Empty when all are blank.
QString joinedArtists(const QStringList& artists);

}  // namespace qlm
