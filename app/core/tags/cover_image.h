#pragma once
// What counts as a cover among the pictures that audio files embed: taggers leave empty pictures
// and bytes of no image at all (an M4A's empty "covr", an APE cover item holding text), which
// would otherwise be stored as artwork that no screen can show.
//
// Pure; any thread (it reads only the image's header where the format allows).

#include <QByteArray>

namespace qlm {

/// True when `bytes` are not empty and an image reader accepts them: a known format whose size
/// can be read (or, for a format that cannot tell its size first, that decodes).
bool isCoverImage(const QByteArray& bytes);

}  // namespace qlm
