/*
 * Works in three steps whose order matters: delete the moved-in songs, record which remain, then
 * move the old songs back. A moved-in song may bear the name of an old one, so the names must be
 * free first. A song that fails is logged and makes the result false, but the others are still
 * handled.
 */
#include "features/backup/restore/song_put_back.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/log_categories.h"
#include "features/backup/restore/song_move.h"

namespace qlm {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// A file already gone counts as deleted, so a repeated recovery, or a listed song that never
// arrived, is no failure.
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

// There is no pause after the last try: with the defaults, a lasting failure costs two pauses, 400
// ms. With `tries` below 1 the operation never runs and the answer is false.
bool retried(const std::function<bool()>& operation, PutBackTiming timing) {
  for (int attempt = 1; attempt <= timing.tries; ++attempt) {
    if (operation()) return true;
    if (attempt < timing.tries) std::this_thread::sleep_for(timing.pause);
  }
  return false;
}

bool putBack(const QString& songsDir, const QString& replacedDir, const QStringList& movingIn,
             const JournalRewrite& rewrite, PutBackTiming timing) {
  const QDir songs(songsDir);
  bool complete = true;
  QStringList stillThere;
  for (qsizetype i = movingIn.size() - 1; i >= 0; --i) {
    const QString path = songs.filePath(movingIn[i]);
    if (!retried([&path] { return deleteIfPresent(path); }, timing)) {
      qCWarning(lcBackup).noquote() << "restore: could not delete" << path;
      // Prepending while walking backwards keeps the list's order: with a and c of a, b, c stuck,
      // it becomes a, c. If all are stuck it equals `movingIn`, and no rewrite is needed.
      stillThere.prepend(movingIn[i]);
      complete = false;
    }
  }
  // From here on a name of the old list may belong to a song that went back: the journal keeps
  // only the moved-in songs still there, so that a later recovery deletes nothing else.
  if (rewrite && stillThere != movingIn && !rewrite(stillThere)) {
    qCWarning(lcBackup) << "restore: the journal cannot be updated; the set-aside songs stay aside";
    return false;
  }
  // Without the folder no song was set aside, so the deletions alone decide the result.
  if (!QFileInfo(replacedDir).isDir()) return complete;

  const QStringList aside =
      QDir(replacedDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : aside) {
    const QString from = QDir(replacedDir).filePath(name);
    const QString to = songs.filePath(name);
    bool back = false;
    // A taken name is not retried. If the new "a.mp3" could not be deleted, the old "a.mp3" stays
    // aside.
    if (!existsOrUnknown(to)) back = retried([&from, &to] { return moveInto(from, to); }, timing);
    if (!back) {
      qCWarning(lcBackup).noquote() << "restore: could not put" << name << "back; it stays in" << replacedDir;
      complete = false;
    }
  }
  return complete;
}

}  // namespace qlm
