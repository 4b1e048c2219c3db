#pragma once
// The tag facts of one file as the import reads them on a worker thread, and that reading step.

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include "core/utils/task.h"

namespace qlm {

struct ScannedTrack {
  QString path;  ///< the file that was read (in the import: the stored copy's absolute path)
  QString title;
  QString artist = QStringLiteral("Unknown");
  QString album = QStringLiteral("Unknown");
  QString genre = QStringLiteral("Unknown");
  qint64 trackNumber = 0;
  qint64 durationMs = 0;
  qint64 sizeBytes = 0;
  qint64 modifiedAt = 0;
  std::optional<QByteArray> artwork = {};  ///< the first embedded picture
};

/// The title of a file without a usable title tag: its name without the extension (a name that
/// starts with its only "." keeps it).
QString titleFromFileName(const QString& path);

/// Reads size, modification time, tags and first picture of each file, in order. A file whose
/// size and time cannot be read gets no entry; unreadable tags leave the file-name title and
/// "Unknown" fields. Blocking; runs on a worker and shares nothing.
QList<ScannedTrack> readBatch(const QStringList& paths);

/// readBatch started on a worker thread of its own.
QFuture<QList<ScannedTrack>> startReadBatch(QStringList paths);

/// readBatch on a worker thread; resumes on the caller's thread.
Task<QList<ScannedTrack>> readTagsOf(QStringList paths);

}  // namespace qlm
