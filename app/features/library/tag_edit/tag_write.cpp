#include "features/library/tag_edit/tag_write.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <exception>

#include "core/tags/read_tags.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/posix_io.h"
#include "features/library/tag_edit/id3_edit.h"
#include "features/library/tag_edit/id3_file_io.h"
#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/trailing_tags.h"

namespace qlm {

namespace {

// File systems that write a new file's data to the disk before a rename that replaces another file
// (ext4's auto_da_alloc, btrfs), and tmpfs, which keeps nothing across a power cut: on these a
// replacing rename never leaves an empty or torn song, and a sync of our own would only add its
// wait to the rename's (the tag benchmark measures both).
constexpr long kExtMagic = 0xEF53;
constexpr long kBtrfsMagic = 0x9123683E;
constexpr long kTmpfsMagic = 0x01021994;

WrittenTexts applyEdit(Id3Tag& tag, const TagWrite& order) {
  WrittenTexts written = applyTextEdit(tag, order);
  if (order.cover) tag.setFrontCover(*order.cover, order.coverMimeType.value_or(QStringLiteral("image/png")));
  return written;
}

std::optional<QString> writtenText(const WrittenTexts& written, const char* id) {
  for (const auto& [frame, text] : written)
    if (qstrcmp(frame, id) == 0) return text;
  return std::nullopt;
}

/// The checks of the new file: it reads back through our reader and the general tag reader with
/// the new texts, its audio is the old file's, byte for byte, and the tags after it are the new ones.
bool verified(const TagWrite& order, const QString& temp, AudioSpan oldAudio, const QByteArray& trailer,
              const WrittenTexts& written) {
  const std::optional<Id3Tag> reread = Id3Tag::read(temp);
  if (!reread) return false;
  for (const auto& [frame, text] : written)
    if (reread->text(frame) != text) return false;
  const TagMetadata general = readTags(temp);
  if (const auto title = writtenText(written, "TIT2");
      title && general.title.value_or(QString()).trimmed() != *title)
    return false;
  if (writtenText(written, "TPE1") && general.artist != order.artist) return false;
  const qint64 audioLength = oldAudio.end - oldAudio.start;
  if (!sameBytes(temp, reread->tagLength(), order.path, oldAudio.start, audioLength)) return false;
  const TrailingTags after = TrailingTags::read(temp, reread->tagLength());
  return after.audioEnd() == reread->tagLength() + audioLength && after.encode() == trailer;
}

/// Waits for the new file's data to reach the disk where a rename alone would not order it.
void makeDurable(const QString& temp) {
  struct statfs fs {};
  const QByteArray native = QFile::encodeName(temp);
  if (::statfs(native.constData(), &fs) == 0 &&
      (long(fs.f_type) == kExtMagic || long(fs.f_type) == kBtrfsMagic || long(fs.f_type) == kTmpfsMagic))
    return;
  PosixFd fd = posix::openForReading(temp);
  if (::fdatasync(fd.get()) != 0) FileError::raise(QStringLiteral("sync"), temp, errno);
}

void notify(const TagWriteObserver& observe, TagWriteStep step) {
  if (observe) observe(step);
}

bool rewrite(const TagWrite& order, const QString& temp, const TagWriteObserver& observe) {
  std::optional<Id3Tag> tag = Id3Tag::read(order.path);
  const qint64 audioStart = tag ? tag->tagLength() : 0;
  if (!tag) {
    // No tag we could keep intact: only a bare MPEG stream gets a new one.
    if (!startsWithMpegAudio(order.path)) return false;
    tag.emplace();
  }
  const WrittenTexts written = applyEdit(*tag, order);
  TrailingTags trailing = TrailingTags::read(order.path, audioStart);
  trailing.apply(order);
  const AudioSpan audio{audioStart, trailing.audioEnd()};
  const QByteArray trailer = trailing.encode();
  writeTagAndAudio(*tag, order.path, audio, trailer, temp,
                   [&] { notify(observe, TagWriteStep::pieceWritten); });
  notify(observe, TagWriteStep::written);
  if (!verified(order, temp, audio, trailer, written)) return false;
  notify(observe, TagWriteStep::verified);
  makeDurable(temp);
  posix::renameFile(temp, order.path);
  notify(observe, TagWriteStep::replaced);
  return true;
}

}  // namespace

QString editTempPathFor(const QString& path) {
  const QFileInfo file(path);
  return file.path() + QLatin1Char('/') +
         fitFileName(QLatin1Char('.') + file.fileName(), QLatin1String(kEditTempSuffix));
}

bool writeTags(const TagWrite& order, const TagWriteObserver& observe) {
  const QFileInfo file(order.path);
  if (file.suffix().toLower() != QLatin1String("mp3") || !file.isFile()) return false;
  const QString temp = editTempPathFor(order.path);
  // A temporary file left by a crash is never written through: it might be a link to anything.
  posix::removeQuietly(temp);
  try {
    if (rewrite(order, temp, observe)) return true;
  } catch (const std::exception&) {
    // Any failure leaves the old file as it was; only the temporary file goes.
  }
  posix::removeQuietly(temp);
  return false;
}

}  // namespace qlm
