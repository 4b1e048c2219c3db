/*
 * Keeps notes of tag saves in a JSON file, so that a save cut off between replacing the audio file
 * and updating the database can be finished. Each note holds the new database values and the
 * identity of the new file. `note` and `drop` read the whole list, change it and write it back, so
 * calls must not overlap. finishInterruptedTagSaves applies the notes whose file still has the
 * noted identity and then empties the journal.
 */
#include "features/library/tag_edit/tag_edit_journal.h"

#include <sys/stat.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/log_categories.h"

namespace qlm {

namespace {

constexpr char kJournalName[] = "tag-edits.json";

// 64-bit numbers as text: a JSON number keeps only 53 bits.
QString numberText(qint64 n) { return QString::number(n); }

// Takes only text: for a JSON number toString() is empty, the conversion fails and the note counts
// as unreadable.
std::optional<qint64> numberFrom(const QJsonValue& value) {
  bool ok = false;
  const qint64 n = value.toString().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The keys must match those in fromJson. The change's sizeBytes and modifiedAt are not stored,
// because finishInterruptedTagSaves takes them from the file.
QJsonObject toJson(const PendingTagEdit& e) {
  const FileIdentity& f = e.newFile;
  const TrackTagEdit& c = e.change;
  return QJsonObject{
      {"trackId", e.trackId},
      {"filePath", e.filePath},
      {"newFile", QJsonObject{{"device", numberText(f.device)},
                              {"inode", numberText(f.inode)},
                              {"size", numberText(f.size)},
                              {"modifiedNs", numberText(f.modifiedNs)}}},
      {"title", c.title},
      {"artist", c.artist},
      {"album", c.album},
      {"genre", c.genre},
      {"trackNumber", numberText(c.trackNumber)},
      {"artworkId", c.artworkId},
      {"searchText", c.searchText},
  };
}

std::optional<PendingTagEdit> fromJson(const QJsonObject& o) {
  const QJsonObject file = o.value("newFile").toObject();
  const auto device = numberFrom(file.value("device"));
  const auto inode = numberFrom(file.value("inode"));
  const auto size = numberFrom(file.value("size"));
  const auto modified = numberFrom(file.value("modifiedNs"));
  const auto number = numberFrom(o.value("trackNumber"));
  // One missing or mistyped value rejects the whole note, so a save is never finished with half of
  // its values.
  if (!device || !inode || !size || !modified || !number) return std::nullopt;
  for (const char* key :
       {"trackId", "filePath", "title", "artist", "album", "genre", "artworkId", "searchText"})
    if (!o.value(QLatin1String(key)).isString()) return std::nullopt;
  return PendingTagEdit{
      .trackId = o.value("trackId").toString(),
      .filePath = o.value("filePath").toString(),
      .newFile = {.device = *device, .inode = *inode, .size = *size, .modifiedNs = *modified},
      .change = {.title = o.value("title").toString(),
                 .artist = o.value("artist").toString(),
                 .album = o.value("album").toString(),
                 .genre = o.value("genre").toString(),
                 .trackNumber = *number,
                 .artworkId = o.value("artworkId").toString(),
                 .searchText = o.value("searchText").toString()},
  };
}

}  // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path) {
  struct stat info {};
  // stat follows symbolic links, so this is the identity of the file a link leads to. Any failure,
  // such as a missing file, gives none.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return FileIdentity{.device = qint64(info.st_dev),
                      .inode = qint64(info.st_ino),
                      .size = qint64(info.st_size),
                      .modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

TagEditJournal::TagEditJournal(QString path) : path_(std::move(path)) {}

// The journal lies in the library file's folder: /a/b/library.db gives /a/b/tag-edits.json.
QString TagEditJournal::pathBeside(const QString& libraryFile) {
  return QFileInfo(libraryFile).absolutePath() + QLatin1Char('/') + QLatin1String(kJournalName);
}

void TagEditJournal::note(const PendingTagEdit& edit) {
  QList<PendingTagEdit> edits = pending();
  // A track has at most one note, and the latest save wins: an older note describes a file that
  // has been replaced again.
  edits.removeIf([&](const PendingTagEdit& e) { return e.trackId == edit.trackId; });
  edits.append(edit);
  write(edits);
}

void TagEditJournal::drop(const QString& trackId) {
  QList<PendingTagEdit> edits = pending();
  // Without a note for the track the file is not written at all.
  if (edits.removeIf([&](const PendingTagEdit& e) { return e.trackId == trackId; }) == 0) return;
  if (edits.isEmpty())
    clear();
  else
    write(edits);
}

QList<PendingTagEdit> TagEditJournal::pending() const {
  QFile file(path_);
  // A missing journal is the normal state when no save is open, so there is no warning.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    qCWarning(lcLibrary).noquote() << "library: the tag-edit journal" << path_ << "cannot be read";
    return {};
  }
  QList<PendingTagEdit> edits;
  for (const QJsonValue& value : document.object().value("edits").toArray()) {
    // An unreadable note costs only itself; the others are still returned. It disappears from the
    // file with the next write.
    if (std::optional<PendingTagEdit> edit = fromJson(value.toObject()))
      edits.append(std::move(*edit));
    else
      qCWarning(lcLibrary).noquote() << "library: a note of" << path_ << "cannot be read; it is left out";
  }
  return edits;
}

void TagEditJournal::clear() {
  // Clearing a journal that does not exist is not an error.
  if (!QFile::exists(path_)) return;
  if (!QFile::remove(path_)) FileError::raise(QStringLiteral("remove"), path_, errno);
}

void TagEditJournal::write(const QList<PendingTagEdit>& edits) {
  QJsonArray array;
  for (const PendingTagEdit& e : edits) array.append(toJson(e));
  writeFileAtomically(path_, QJsonDocument(QJsonObject{{"edits", array}}).toJson(QJsonDocument::Compact));
}

int finishInterruptedTagSaves(TagEditJournal& journal, TrackRepository& tracks,
                              const TrackFileResolver& trackFile) {
  int finished = 0;
  for (const PendingTagEdit& edit : journal.pending()) {
    // The note holds the path as the library stores it; the resolver turns it into the one to look
    // up on disk.
    const QString file = trackFile(edit.filePath);
    const std::optional<FileIdentity> now = FileIdentity::of(file);
    // Anything else than the checked new file (the old one, or one changed since) keeps its record.
    if (now != edit.newFile) continue;
    TrackTagEdit change = edit.change;
    // Size and time come from the file itself, the time in whole seconds here, unlike the
    // nanoseconds of the identity.
    change.sizeBytes = now->size;
    change.modifiedAt = QFileInfo(file).lastModified().toSecsSinceEpoch();
    if (!tracks.applyTagEdit(edit.trackId, change)) continue;  // deleted since
    ++finished;
    qCInfo(lcLibrary).noquote() << "library: finished the tag save of" << edit.filePath
                                << "that was cut off after its file was replaced";
  }
  // Clears the skipped notes too, as their files no longer match. It comes last: if an update
  // throws, the notes are still there for another run.
  journal.clear();
  return finished;
}

}  // namespace qlm
