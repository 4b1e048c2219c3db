#pragma once
// Moving one song file between the song folder and a restore's folders. A rename when both lie on
// one file system; across file systems the song is copied, flushed to disk, and only then is the
// original deleted, so a crash in between leaves two copies, never none. Nothing already at the
// target is ever replaced.
//
// Blocking and small (a rename) in the usual case; any thread.

#include <QString>

namespace qlm {

/// Moves `from` to `to`, which must not exist. Throws FileError (EEXIST when something is at
/// `to`; DiskFull when a copy across file systems fills the disk, the original then kept).
void moveSong(const QString& from, const QString& to);

}  // namespace qlm
