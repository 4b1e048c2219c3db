/*
 * Packs one track into a ZIP for a phone and unpacks the audio of a received one. Unpacking goes
 * entry by entry: audioNameOf() picks and names it, unpackEntry() streams it through a
 * CappedOutput into a ".part" file and renames that when complete. One byte budget is shared by
 * all entries of an archive, and a failure in any of them undoes the whole archive.
 */
#include "features/import/phone_share/track_zip.h"

#include <QDir>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/posix_io.h"
#include "core/zip/safe_entry_parts.h"
#include "core/zip/zip_archive_reader.h"
#include "core/zip/zip_archive_writer.h"
#include "features/import/phone_share/phone_share_protocol.h"

namespace qlm {

namespace {

constexpr qint64 kBufferBytes = 1024 * 1024;

// A file written through a 1 MiB buffer that fails once more than `cap` bytes went into it: an
// archive that claims little cannot unpack into much.
class CappedOutput {
 public:
  CappedOutput(const QString& path, qint64 cap) : path_(path), fd_(posix::createExclusive(path)), cap_(cap) {
    buffer_.reserve(kBufferBytes);
  }
  void write(const char* data, qint64 size) {
    written_ += size;
    buffer_.append(data, size);
    if (buffer_.size() >= kBufferBytes) flush();
    // The check follows the flush, so bytes over the cap may already be on disk; the exception
    // makes unpackEntry() delete that file.
    if (written_ > cap_) throw ZipError("a zip entry holds more than it says");
  }
  // Must be called after the last write: nothing else flushes what is left in the buffer.
  void finish() {
    flush();
    posix::syncAndClose(fd_, path_);
  }
  qint64 written() const { return written_; }

 private:
  void flush() {
    posix::writeAll(fd_, buffer_.constData(), buffer_.size(), path_);
    buffer_.clear();
  }
  QString path_;
  PosixFd fd_;
  qint64 cap_;
  qint64 written_ = 0;
  QByteArray buffer_;
};

// The name an entry lands under in the inbox, or none to skip it: its last cleaned part, cut to
// the limits of a file name, when it is an audio file.
std::optional<QString> audioNameOf(const ZipDirectoryEntry& entry) {
  // Folder entries are dropped here because safeEntryParts() ignores the empty part after a final
  // slash, and a folder "a.mp3/" would pass as a file.
  if (entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'))) return std::nullopt;
  const std::optional<QStringList> parts = safeEntryParts(entry.name);
  if (!parts) return std::nullopt;
  const std::optional<QString> name = safeFileName(parts->last());
  if (!name || !shareAudioExtensions().contains(shareExtension(*name))) return std::nullopt;
  return name;
}

QString unpackEntry(const ZipArchiveReader& reader, const ZipDirectoryEntry& entry, const QString& target,
                    qint64 budget, qint64& written) {
  // An entry that declares 5,000,000 bytes may yield at most that many. One that declares 0, or at
  // least the remaining budget, is held to the budget instead.
  const qint64 cap = entry.size >= 1 && entry.size < quint64(budget) ? qint64(entry.size) : budget;
  // The target name appears only after all data was written and synced, so the inbox never shows a
  // half-unpacked track under its final name.
  const QString part = target + QStringLiteral(".part");
  try {
    CappedOutput output(part, cap);
    ZipEntryStream stream = reader.openDecoded(entry);
    QByteArray block(kBufferBytes, Qt::Uninitialized);
    while (true) {
      const qint64 n = stream.read(block.data(), block.size());
      if (n == 0) break;
      output.write(block.constData(), n);
    }
    output.finish();
    written = output.written();
    posix::renameFile(part, target);
  } catch (...) {
    posix::removeQuietly(part);
    throw;
  }
  return target;
}

}  // namespace

void writeTrackZip(const QString& archivePath, const std::optional<QString>& thumbnailPath, bool android,
                   const QString& audioPath, const QString& entryName) {
  const QString prefix = android ? QStringLiteral("sendingSongs/") : QString();
  ZipArchiveWriter writer(archivePath);
  writer.addFile(prefix + entryName, audioPath);
  if (thumbnailPath) writer.addFile(prefix + QStringLiteral("thumbnail.jpg"), *thumbnailPath);
  writer.close();
}

QStringList unpackTrackZip(const QString& archivePath, const QString& inboxFolder) {
  QStringList written;
  try {
    const ZipArchiveReader reader(archivePath);
    qint64 budget = kShareArchiveBudget;
    for (const ZipDirectoryEntry& entry : reader.entries()) {
      const std::optional<QString> name = audioNameOf(entry);
      if (!name) continue;
      // Inside the loop, so an archive without audio entries does not create the folder.
      if (!QDir().mkpath(inboxFolder)) throw FileError(QStringLiteral("mkdir"), inboxFolder, errno);
      const QString target = freeFilePath(inboxFolder, *name);
      qint64 bytes = 0;
      written << unpackEntry(reader, entry, target, budget, bytes);
      // What an entry really wrote is taken off, not what it declared: after 5,000,000 bytes,
      // 2,142,483,648 remain for the rest.
      budget -= bytes;
    }
  } catch (...) {
    // Holds the entries completed earlier; the one that failed has already removed its own ".part"
    // file.
    for (const QString& file : written) posix::removeQuietly(file);
    throw;
  }
  return written;
}

}  // namespace qlm
