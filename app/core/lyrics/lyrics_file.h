#pragma once
// Lyrics files that the user imports ("lrc" or "txt"): read with a hard size limit and decoded
// from whatever encoding editors save them in.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include "core/utils/task.h"

namespace qlm {

/// Larger files are refused (256 KiB; a file of exactly this size is read).
inline constexpr qint64 kMaxLyricsFileBytes = 262'144;

/// The text of a lyrics file's bytes: strict UTF-8 when the bytes are UTF-8; else UTF-16 after a
/// byte-order mark (FF FE little-endian, FE FF big-endian; a last odd byte is dropped); else
/// Latin-1, which never fails.
QString decodeLyricsBytes(const QByteArray& bytes);

/// The decoded text of the file at `path`. The limit holds while reading, not only by the size
/// the file claims beforehand, and only regular files are read (a pipe or a device could feed us
/// forever or never answer). Throws LyricsException unreadableFile. Synchronous: for a worker.
QString readLyricsFileNow(const QString& path);

/// readLyricsFileNow on a worker thread, awaited from the UI thread.
Task<QString> readLyricsFile(QString path);

}  // namespace qlm
