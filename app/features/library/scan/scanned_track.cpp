#include "features/library/scan/scanned_track.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include "core/tags/read_tags.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

/// A tag's text as the one line it is shown on: each run of line breaks, tabs and other control
/// characters becomes one blank, and the ends are trimmed. Blanks inside stay as they are.
QString oneLine(const QString& text) {
  static const QRegularExpression breaks(
      QStringLiteral("[\\x{0}-\\x{1F}\\x{7F}-\\x{9F}\\x{2028}\\x{2029}]+"));
  return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

/// `field` becomes the tag's text when it has one that is not blank.
void takeText(const std::optional<QString>& tag, QString& field) {
  if (!tag) return;
  if (QString text = oneLine(*tag); !text.isEmpty()) field = std::move(text);
}

void applyTags(const TagMetadata& tags, ScannedTrack& t) {
  takeText(tags.title, t.title);
  takeText(tags.artist, t.artist);
  takeText(tags.album, t.album);
  if (!tags.genres.isEmpty()) t.genre = tags.genres.front();  // as read, not trimmed
  if (tags.trackNumber) t.trackNumber = *tags.trackNumber;
  if (tags.durationMs) t.durationMs = *tags.durationMs;
  if (!tags.pictures.isEmpty()) t.artwork = tags.pictures.front();
}

}  // namespace

QString titleFromFileName(const QString& path) {
  const QString name = path.section('/', -1);
  const qsizetype dot = name.lastIndexOf('.');
  return dot > 0 ? name.left(dot) : name;
}

QList<ScannedTrack> readBatch(const QStringList& paths) {
  QList<ScannedTrack> scanned;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.isFile()) continue;  // no size or time: the next start's stray import tries again
    ScannedTrack t{.path = path, .title = titleFromFileName(path)};
    t.sizeBytes = info.size();
    t.modifiedAt = info.lastModified().toSecsSinceEpoch();
    try {
      applyTags(readTags(path, true), t);
    } catch (const std::exception& e) {
      // Unreadable tags: the record keeps the file-name title and "Unknown" fields.
      qCInfo(lcImport).noquote() << "import: kept without its tags:" << e.what();
    }
    scanned.append(std::move(t));
  }
  return scanned;
}

QFuture<QList<ScannedTrack>> startReadBatch(QStringList paths) { return QtConcurrent::run(readBatch, paths); }

Task<QList<ScannedTrack>> readTagsOf(QStringList paths) {
  QFuture<QList<ScannedTrack>> reading = startReadBatch(std::move(paths));
  co_return co_await reading;
}

}  // namespace qlm
