#pragma once
// A cover image that the user picked for a track: read from its file at once, and refused with a
// message the dialog can show when it is too large to embed in a tag or is not a picture at all.
// Nothing is stored here; the bytes go into the file and the artwork store only when the edit is
// saved.

#include <QString>
#include <variant>

#include "features/library/tag_edit/track_edit.h"

namespace qlm {

/// The largest cover accepted: 20 MB, far above any real album picture, and small enough that the
/// dialog can read it at once and the tag stays well inside its limits.
inline constexpr qint64 kMaxCoverBytes = 20 * 1024 * 1024;

/// The bytes and MIME type of the image at `path`, or the translated reason it was refused
/// ("This file could not be read.", too large, not an image). Reads at most kMaxCoverBytes.
std::variant<ArtworkEdit, QString> readCoverChoice(const QString& path);

/// The MIME type of a chosen image, after its file name: ".png" and ".webp", else JPEG.
QString coverMimeType(const QString& fileName);

}  // namespace qlm
