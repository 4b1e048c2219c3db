#pragma once
// The one entry to the audio tag reader (TagLib): mp3, flac, wav, m4a, aac, aiff, ogg (Vorbis and
// FLAC) and opus.

#include <QString>

#include "core/tags/tag_metadata.h"

namespace qlm {

/// Reads the tags of the file at `path`, with its embedded pictures when `getImage` is true: only
/// those an image reader accepts (cover_image.h), so an empty or garbled picture is no cover.
/// Every file handle it opens is closed before it returns or throws, so the file can be moved,
/// replaced or deleted right afterwards. A file whose tags are damaged gives what can be read of
/// them (metadata_repair.h). Throws TagReadError: Unrecognised when no format knows
/// the file, Parse when its format's reader rejects it, FileSystem when it cannot be opened.
/// Synchronous and self-contained: meant for worker threads, calls share nothing.
TagMetadata readTags(const QString& path, bool getImage = false);

}  // namespace qlm
