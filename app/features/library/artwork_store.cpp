/*
 * Keeps each image in a file named after the digest of its content. `open` prepares the folder on
 * a worker before the store object exists. `put` then hashes, looks for an existing file and
 * writes on the one-thread pool `writer_`, and the id it returns is what `pathFor` and `fileFor`
 * later turn back into a file.
 */
#include "features/library/artwork_store.h"
#include "core/utils/task.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>
#include <cstdio>

namespace qlm {

namespace {

// Looks at the folder itself, not at subfolders. It must run before the first put, or it could
// delete a part file that is being written.
void removeLeftoverParts(const QString& folder) {
  QDirIterator it(folder, {"*.part"}, QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) QFile::remove(it.next());  // a file that stays is removed next time
}

/// Writes `bytes` to "<path>.part", flushes them to disk and renames the file to `path`.
bool writeThroughPart(const QString& path, const QByteArray& bytes) {
  const QString part = path + ".part";
  QFile file(part);
  // A short write counts as a failure. The flush comes before fsync because Qt's own buffer must
  // reach the descriptor before the system can put it on disk.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
            file.flush() && ::fsync(file.handle()) == 0;
  file.close();
  // std::rename replaces an existing target in one step, where QFile::rename would refuse; `put`
  // needs that when a file of the wrong size is already there.
  ok = ok && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) QFile::remove(part);
  return ok;
}

}  // namespace

ArtworkStore::ArtworkStore(QString folder) : folder_(std::move(folder)) { writer_.setMaxThreadCount(1); }

// Blocks until the queued writes are done.
ArtworkStore::~ArtworkStore() { writer_.waitForDone(); }

Task<std::shared_ptr<ArtworkStore>> ArtworkStore::open(QString folder) {
  // Futures are kept in locals: GCC 12 mishandles temporaries inside a co_await expression.
  QFuture<void> prepared = QtConcurrent::run([folder] {
    QDir().mkpath(folder);
    removeLeftoverParts(folder);
  });
  co_await prepared;
  co_return std::make_shared<ArtworkStore>(folder);
}

QString ArtworkStore::idOf(const QByteArray& bytes) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  // The digest has 20 bytes, so the id has 40 hex digits.
  SHA1(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()), digest);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH).toHex());
}

bool ArtworkStore::isValidId(const QString& id) {
  // toHex writes lower-case digits, so an id with upper-case ones is no id of this store.
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{40}$"));
  return pattern.match(id).hasMatch();
}

QString ArtworkStore::pathFor(const QString& id) const {
  return isValidId(id) ? QDir(folder_).filePath(id + ".img") : QString();
}

std::optional<QString> ArtworkStore::fileFor(const QString& id) const {
  if (id.isEmpty()) return std::nullopt;
  const QString path = pathFor(id);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return std::nullopt;
  return path;
}

Task<QString> ArtworkStore::put(QByteArray bytes) {
  const QString folder = folder_;
  // The lambda holds its own copies of the folder and the bytes and does not read the store from
  // the worker.
  QFuture<QString> written = QtConcurrent::run(&writer_, [folder, bytes]() -> QString {
    const QString id = idOf(bytes);
    const QString path = QDir(folder).filePath(id + ".img");
    const QFileInfo existing(path);
    // The name already stands for the content, so an equal size is enough to skip the write; a
    // file of another size is written again.
    if (existing.isFile() && existing.size() == bytes.size()) return id;
    return writeThroughPart(path, bytes) ? id : QString();
  });
  co_return co_await written;
}

}  // namespace qlm
