#pragma once
// The names that songs take inside a backup and in the song folder after a restore: unique
// without regard to case, so that the archive and the folder stay valid on file systems that
// ignore case (the phone's, a USB stick's).
//
// Pure function; any thread.

#include <QSet>
#include <QString>

namespace qlm {

/// A name not yet in `takenLowerCase` (compared without case): `name`, else the stem with
/// "_copy(1)", "_copy(2)", ... before the extension (the text from the last dot, a leading dot
/// not counting), the stem cut short where that makes the name longer than a file's may be. The
/// chosen name is added to the set in lower case.
QString uniqueSongName(const QString& name, QSet<QString>& takenLowerCase);

}  // namespace qlm
