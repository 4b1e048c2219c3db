/*
 * Exchanges the files of the song folder for the incoming songs and takes the exchange back when a
 * file operation fails. The journal is written before each of the two phases, setting aside and
 * moving in, so it never lags behind the files. `movingIn_` links the methods: run() fills it,
 * writeJournal() stores it and undo() works from it. committed() drops the journal, and with it
 * the way back.
 */
#include "features/backup/restore/song_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "core/storage/stored_path.h"
#include "core/utils/file_error.h"
#include "features/backup/restore/restore_journal.h"
#include "features/backup/restore/song_move.h"
#include "features/backup/unique_song_name.h"

namespace qlm {
namespace {

void makeFolder(const QString& path) {
  if (!QDir().mkpath(path)) FileError::raise(QStringLiteral("create folder"), path, errno ? errno : EACCES);
}

}  // namespace

SongSwap::SongSwap(QString songsDir, QString replacedDir, QString journalPath, QString commit,
                   PutBackTiming timing)
    : songsDir_(std::move(songsDir)),
      replacedDir_(std::move(replacedDir)),
      journalPath_(std::move(journalPath)),
      commit_(std::move(commit)),
      timing_(timing) {}

void SongSwap::writeJournal() { RestoreJournal{commit_, movingIn_}.write(journalPath_); }

void SongSwap::reached(const QString& step) const {
  if (checkpoint_) checkpoint_(step);
}

QHash<QString, QString> SongSwap::run(const QStringList& incoming) {
  // Names first, before any file is touched. The present songs go aside, so only the incoming
  // ones can clash with each other, and with the folders that stay in the song folder.
  QHash<QString, QString> nameOf;
  // Keeps the incoming order, which the hash does not.
  QStringList ordered;
  QSet<QString> taken;
  for (const QString& folder : QDir(songsDir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    taken.insert(folder.toLower());
  for (const QString& path : incoming) {
    // A path given twice gets one name and one move; a second move would find its source gone.
    if (nameOf.contains(path)) continue;
    nameOf.insert(path, uniqueSongName(QFileInfo(path).fileName(), taken));
    ordered.append(path);
  }

  std::exception_ptr failure;
  try {
    // The list must be empty while old songs are set aside. Were an incoming "a.mp3" already
    // listed, a crash now would make recovery delete an old "a.mp3" still in the folder.
    movingIn_.clear();
    writeJournal();
    reached(QStringLiteral("journal"));
    makeFolder(replacedDir_);
    makeFolder(songsDir_);
    const QStringList present =
        QDir(songsDir_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : present) {
      moveSong(QDir(songsDir_).filePath(name), QDir(replacedDir_).filePath(name));
      reached(QStringLiteral("aside"));
    }
    // All names are journalled before the first song moves. Those that never arrive do no harm, as
    // deleting an absent file succeeds.
    for (const QString& path : ordered) movingIn_.append(nameOf.value(path));
    writeJournal();
    reached(QStringLiteral("journal movingIn"));
    for (const QString& path : ordered) {
      moveSong(path, QDir(songsDir_).filePath(nameOf.value(path)));
      reached(QStringLiteral("in"));
    }
  } catch (const FileError&) {
    // Only a FileError leads to the undo; another exception, such as one from the checkpoint,
    // leaves files and journal as they stand.
    failure = std::current_exception();
  }
  if (failure) {
    undo();  // what could not be put back stays journalled for the recovery
    std::rethrow_exception(failure);
  }

  QHash<QString, QString> stored;
  for (auto it = nameOf.cbegin(); it != nameOf.cend(); ++it)
    stored.insert(it.key(), storedPathFor(it.value()));
  return stored;
}

bool SongSwap::undo() {
  JournalRewrite rewrite = [this](const QStringList& stillThere) {
    try {
      RestoreJournal{commit_, stillThere}.write(journalPath_);
      // Set only after the write succeeded, so memory matches the disk. putBack() holds this list
      // by reference, but no longer reads it once the rewrite has run.
      movingIn_ = stillThere;
      return true;
    } catch (const FileError&) {
      return false;
    }
  };
  const bool complete = putBack(songsDir_, replacedDir_, movingIn_, rewrite, timing_);
  if (complete) committed();
  return complete;
}

// A failed removal is ignored: if the journal outlives a commit, recovery finds the marker and
// just clears the restore folder.
void SongSwap::committed() { QFile::remove(journalPath_); }

}  // namespace qlm
