#include "features/backup/song_put_back.h"

#include <qcoro/qcorotimer.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/backup/song_move.h"

namespace qlm {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool deleteIfPresent(const QString& path) {
  return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

bool moveInto(const QString& from, const QString& to) {
  try {
    moveSong(from, to);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

bool existsOrUnknown(const QString& path) {
  try {
    return entryExists(path);
  } catch (const std::exception&) {
    return true;  // cannot tell: do not move a song over it
  }
}

}  // namespace

Task<bool> retried(std::function<bool()> operation, PutBackTiming timing) {
  for (int attempt = 1; attempt <= timing.tries; ++attempt) {
    if (operation()) co_return true;
    if (attempt < timing.tries) co_await QCoro::sleepFor(timing.pause);
  }
  co_return false;
}

// GCC miscompiles co_await inside conditions with temporaries, so every await stands alone.
Task<bool> putBack(QString songsDir, QString replacedDir, QStringList movingIn, JournalRewrite rewrite,
                   PutBackTiming timing) {
  const QDir songs(songsDir);
  bool complete = true;
  QStringList stillThere;
  for (qsizetype i = movingIn.size() - 1; i >= 0; --i) {
    const QString path = songs.filePath(movingIn[i]);
    std::function<bool()> remove = [path] { return deleteIfPresent(path); };
    const bool removed = co_await retried(std::move(remove), timing);
    if (!removed) {
      qCWarning(lcBackup).noquote() << "restore: could not delete" << path;
      stillThere.prepend(movingIn[i]);
      complete = false;
    }
  }
  // From here on a name of the old list may belong to a song that went back: the journal keeps
  // only the moved-in songs still there, so that a later recovery deletes nothing else.
  if (rewrite && stillThere != movingIn && !rewrite(stillThere)) {
    qCWarning(lcBackup) << "restore: the journal cannot be updated; the set-aside songs stay aside";
    co_return false;
  }
  if (!QFileInfo(replacedDir).isDir()) co_return complete;

  const QStringList aside =
      QDir(replacedDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : aside) {
    const QString from = QDir(replacedDir).filePath(name);
    const QString to = songs.filePath(name);
    bool back = false;
    if (!existsOrUnknown(to)) {
      std::function<bool()> move = [from, to] { return moveInto(from, to); };
      back = co_await retried(std::move(move), timing);
    }
    if (!back) {
      qCWarning(lcBackup).noquote() << "restore: could not put" << name << "back; it stays in" << replacedDir;
      complete = false;
    }
  }
  co_return complete;
}

}  // namespace qlm
