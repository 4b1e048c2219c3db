#pragma once
// The notes of tag saves whose new file may already have taken the old one's place while the
// library still holds the old values. A save notes its edit, with the identity of its checked
// temporary file, just before that file is renamed over the song, and drops the note once the
// record is written. A process killed in between leaves the note behind, and the next start
// finishes the save (finishInterruptedTagSaves): when the song file is the new one, the record
// gets the edit; when it is still the old one, the note just goes. The song file itself is never
// touched again, so the recovery can only bring the record to the file, never lose audio.
//
// One small JSON file beside the library file ("tag-edits.json"), replaced atomically, with one
// note per track. Its calls never overlap: the editor runs its saves one at a time (a note is
// written on its worker, dropped on the UI thread after the worker is done), and the recovery
// runs at start, before any save.

#include <QList>
#include <QString>
#include <optional>

#include "core/db/track_repository.h"
#include "core/playback/track_file_resolver.h"

namespace qlm {

/// What tells one file on the disk from another: a rename keeps all of it, a rewrite does not.
struct FileIdentity {
  qint64 device = 0;
  qint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;

  /// The identity of the file at `path`; none when it cannot be read.
  static std::optional<FileIdentity> of(const QString& path);
  bool operator==(const FileIdentity&) const = default;
};

/// A tag save that may have replaced its file before its record was written.
struct PendingTagEdit {
  QString trackId;
  QString filePath;      ///< the track's stored path
  FileIdentity newFile;  ///< the checked temporary file that is renamed over the song
  TrackTagEdit change;   ///< the record's new values; size and time are read from the file
};

class TagEditJournal {
 public:
  explicit TagEditJournal(QString path);
  /// The journal of the library file at `libraryFile`: beside it.
  static QString pathBeside(const QString& libraryFile);

  /// Notes `edit` durably, in place of an earlier note of its track. Throws FileError.
  void note(const PendingTagEdit& edit);
  /// Drops the note of `trackId`; removes the file once no note is left. Throws FileError.
  void drop(const QString& trackId);
  /// The notes, in the order they were made; none from a journal that is missing or unreadable.
  QList<PendingTagEdit> pending() const;
  /// Removes the journal. Throws FileError.
  void clear();

  const QString& path() const { return path_; }

 private:
  void write(const QList<PendingTagEdit>& edits);

  QString path_;
};

/// Finishes the saves that the journal names: a song file that is the new one gets its edit
/// (with the file's size and time) in the library, and the journal goes. Returns how many
/// records were brought to their files. UI thread, at start, before any save. A record that
/// cannot be written (DbError) keeps the journal for the next start and is passed on; a journal
/// that cannot be read is set aside by removing it (the library keeps what it had).
int finishInterruptedTagSaves(TagEditJournal& journal, TrackRepository& tracks,
                              const TrackFileResolver& trackFile);

}  // namespace qlm
