#include "core/storage/song_store_job.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "core/storage/song_files.h"
#include "core/storage/stored_path.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_names.h"
#include "core/utils/posix_io.h"

namespace qlm {

namespace {

QString nameFor(const QString& source) {
  // On Linux a backslash is a character of the name, not a separator: keep what stands before it.
  const QString last = QFileInfo(source).fileName().replace(u'\\', u'_');
  if (auto cleaned = safeFileName(last)) return *cleaned;
  // A name that cleaning leaves without a stem (".mp3", "..flac") keeps the type the import took
  // it for: its text from the last dot on. A stored song is known by its extension afterwards.
  const qsizetype dot = last.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : last.mid(dot);
  return safeFileName(QStringLiteral("Track") + extension).value_or(QStringLiteral("Track"));
}

void syncFolderQuietly(const QString& folder) {
  try {
    syncFolder(folder);
  } catch (const FileError&) {
    // The songs are in place; a folder that cannot be flushed only weakens crash safety.
  }
}

/// A copy waiting for the disk: its temporary file, still open, and the outcomes that name it
/// (the source it was copied from, then any later source of the batch found to be the same song).
struct PendingCopy {
  QString name;
  QString temp;
  qint64 length = 0;
  PosixFd file;
  QList<qsizetype> outcomes;
};

/// One batch of the worker: the copies are written by `add`, made durable by `finish`.
class SongBatch {
 public:
  SongBatch(const QString& songsDir, bool move) : songs_(songsDir), move_(move) {}
  ~SongBatch() {
    for (PendingCopy& p : pending_) {
      p.file.close();
      posix::removeQuietly(p.temp);
    }
  }
  SongBatch(const SongBatch&) = delete;
  SongBatch& operator=(const SongBatch&) = delete;

  /// Stores the next source; its failure becomes its outcome. False after a full disk.
  bool add(const QString& source) {
    outcomes_.append(SongStoreOutcome());
    deleteAfter_.append(QString());
    try {
      store(source, outcomes_.size() - 1);
      return true;
    } catch (const FileError& e) {
      outcomes_.last().failure = e;
      return !e.isDiskFull();
    }
  }

  /// Flushes the copies and renames each into place, flushes the folder, then deletes moved
  /// sources.
  QList<SongStoreOutcome> finish() {
    const bool allOnDisk = syncAllCopies();
    for (PendingCopy& p : pending_) {
      try {
        if (allOnDisk)
          closeCopy(p);
        else
          posix::syncAndClose(p.file, p.temp);
        if (const int code = song_files::renameNoReplace(p.temp, songs_.filePath(p.name)))
          FileError::raise(QStringLiteral("rename"), p.temp, code);
        namedAny_ = true;
      } catch (const FileError& e) {
        posix::removeQuietly(p.temp);
        SongStoreOutcome failed;
        failed.failure = e;
        for (const qsizetype i : p.outcomes) {
          outcomes_[i] = failed;
          deleteAfter_[i].clear();
        }
      }
    }
    pending_.clear();
    if (namedAny_) syncFolderQuietly(songs_.path());
    for (const QString& source : deleteAfter_)
      if (!source.isEmpty()) posix::removeQuietly(source);
    return outcomes_;
  }

 private:
  void store(const QString& source, qsizetype index) {
    if (auto stored = storedFormIn(songs_.path(), source)) {
      outcomes_[index].storedPath = *stored;
      return;
    }
    const qint64 length = song_files::regularFileSize(source);
    const QString name = nameFor(source);
    if (!QDir().mkpath(songs_.path()))
      FileError::raise(QStringLiteral("create folder"), songs_.path(), errno);
    for (int i = 0;; ++i) {
      const QString candidate = candidateName(name, i);
      if (PendingCopy* earlier = pendingNamed(candidate)) {
        if (earlier->length != length || !song_files::sameContent(source, earlier->temp)) continue;
        earlier->outcomes.append(index);
        return foundStored(index, source, candidate);
      }
      const QString target = songs_.filePath(candidate);
      if (!entryExists(target)) return storeUnder(index, source, candidate, length);
      const QFileInfo existing(target);
      if (existing.isFile() && !existing.isSymLink() && existing.size() == length &&
          song_files::sameContent(source, target))
        return foundStored(index, source, candidate);
    }
  }

  void foundStored(qsizetype index, const QString& source, const QString& name) {
    outcomes_[index].storedPath = storedPathFor(name);
    if (move_) deleteAfter_[index] = source;
  }

  void storeUnder(qsizetype index, const QString& source, const QString& name, qint64 length) {
    if (move_ && song_files::renameNoReplace(source, songs_.filePath(name)) == 0) {
      outcomes_[index].storedPath = storedPathFor(name);
      namedAny_ = true;
      return;
    }
    const QString temp = songs_.filePath(freeTempName(name));
    posix::removeQuietly(temp);  // a leftover of a crash, which clearLeftovers has not seen yet
    PosixFd file = song_files::copyIntoNewFile(source, temp);
    pending_.push_back(PendingCopy{name, temp, length, std::move(file), {index}});
    outcomes_[index].storedPath = storedPathFor(name);
    outcomes_[index].isNewCopy = !move_;
    if (move_) deleteAfter_[index] = source;
  }

  // One flush of the file system for the whole batch in place of one per copy: the disk is
  // waited for once. syncfs reports a failed write without saying whose (any since the first
  // copy was opened, by anyone), so then each copy is flushed on its own to find out.
  bool syncAllCopies() { return !pending_.empty() && ::syncfs(pending_.front().file.get()) == 0; }

  static void closeCopy(PendingCopy& p) {
    if (const int code = p.file.close()) FileError::raise(QStringLiteral("close"), p.temp, code);
  }

  PendingCopy* pendingNamed(const QString& name) {
    for (PendingCopy& p : pending_)
      if (p.name == name) return &p;
    return nullptr;
  }

  // "." + name + ".part"; names cut to the length limit can meet, so a taken one gets a number.
  QString freeTempName(const QString& name) const {
    const QString plain = fitFileName(QLatin1Char('.') + name, QStringLiteral(".part"));
    for (const PendingCopy& p : pending_)
      if (QFileInfo(p.temp).fileName() == plain)
        return fitFileName(QLatin1Char('.') + name, QStringLiteral(".%1.part").arg(pending_.size()));
    return plain;
  }

  QDir songs_;
  bool move_;
  bool namedAny_ = false;
  QList<SongStoreOutcome> outcomes_;
  QStringList deleteAfter_;  // per outcome: the moved source to delete once its song is on disk
  std::vector<PendingCopy> pending_;
};

}  // namespace

std::optional<QString> storedFormIn(const QString& songsDir, const QString& path) {
  const QFileInfo file(path);
  const QString name = file.fileName();
  if (!isPlainFileName(name)) return std::nullopt;
  const QString parent = QDir::cleanPath(file.absolutePath());
  if (parent == QDir::cleanPath(songsDir)) return storedPathFor(name);
  const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
  if (!canonicalParent.isEmpty() && canonicalParent == QFileInfo(songsDir).canonicalFilePath())
    return storedPathFor(name);
  return std::nullopt;
}

QString candidateName(const QString& name, int i) {
  if (i == 0) return name;
  const auto [stem, extension] = splitExtension(name);
  return fitFileName(stem, QStringLiteral("_copy(%1)").arg(i) + extension);
}

QList<SongStoreOutcome> storeSongFiles(const QString& songsDir, const QStringList& sources, bool move) {
  SongBatch batch(songsDir, move);
  for (const QString& source : sources)
    if (!batch.add(source)) break;
  return batch.finish();
}

}  // namespace qlm
