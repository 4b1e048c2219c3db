#include "features/library/tag_edit/track_editor.h"
#include "core/utils/task.h"

#include <QDebug>
#include <QFileInfo>
#include <cerrno>

#include "core/db/library_database.h"
#include "core/l10n/tr.h"
#include "core/utils/file_error.h"
#include "core/utils/log_categories.h"
#include "core/utils/lower_case.h"
#include "core/utils/worker_task.h"
#include "features/library/tag_edit/track_edit_rules.h"

namespace qlm {

namespace {

QString searchTextOf(const CheckedEdit& e) {
  return lowerCased(QString(e.title + QLatin1Char(' ') + e.artist + QLatin1Char(' ') + e.album));
}

TrackEditException trackGone() {
  return TrackEditException(qlm::tr("This track is no longer in the library."));
}

TrackEditException fileGone() {
  return TrackEditException(qlm::tr("The audio file of this track is gone, so the changes were not saved."));
}

/// What the file work of one save found.
struct FileWork {
  bool rewritten = false;
  bool fileGone = false;  ///< the track's file is no longer on the disk
};

}  // namespace

TrackEditor::TrackEditor(TrackEditorDependencies deps) : d_(std::move(deps)), journal_(d_.journalFile) {
  worker_.setMaxThreadCount(1);
}

// The worker's pool waits for a file write still running, so it ends with the old or the new file.
TrackEditor::~TrackEditor() = default;

Task<TrackEditOutcome> TrackEditor::save(QString trackId, TrackEdit edit) {
  std::function<Task<TrackEditOutcome>()> operation = [this, trackId, edit]() {
    return saveNow(trackId, edit);
  };
  Task<TrackEditOutcome> saving = chain_.run(std::move(operation));
  co_return co_await saving;
}

Task<> TrackEditor::finishSaves() {
  // A save queued while the earlier ones ran is waited for too.
  while (!chain_.idle().isFinished()) {
    QFuture<void> idle = chain_.idle();
    co_await idle;
  }
}

Task<TrackEditOutcome> TrackEditor::saveNow(QString trackId, TrackEdit edit) {
  const std::optional<Track> track = d_.tracks.byId(trackId);
  if (!track) throw trackGone();
  const CheckedEdit checked =
      checkTrackEdit(*track, edit, [&](const QString& album, const QString& artist, qint64 number) {
        return d_.tracks.numberTakenInAlbum(album, artist, number, trackId);
      });
  if (checked.sameAs(*track) && !edit.artwork) co_return TrackEditOutcome::unchanged;

  TagWrite order{.path = d_.trackFile(track->filePath),
                 .title = checked.title,
                 .artist = checked.artist,
                 .album = checked.album,
                 .genre = checked.genre,
                 .trackNumber = checked.trackNumber};
  // The cover is stored first, so that the journal's note holds the whole new record.
  QString artworkId = track->artworkId;
  if (edit.artwork) {
    order.cover = edit.artwork->bytes;
    if (!edit.artwork->mimeType.isEmpty()) order.coverMimeType = edit.artwork->mimeType;
    Task<QString> storing = d_.artwork.put(edit.artwork->bytes);
    const QString stored = co_await storing;
    if (!stored.isEmpty()) artworkId = stored;
  }
  TrackTagEdit change{.title = checked.title,
                      .artist = checked.artist,
                      .album = checked.album,
                      .genre = checked.genre,
                      .trackNumber = checked.trackNumber,
                      .artworkId = artworkId,
                      .searchText = searchTextOf(checked)};

  PendingTagEdit pending{.trackId = trackId, .filePath = track->filePath, .newFile = {}, .change = change};
  auto write = [writer = d_.writeTags, order, pending, &journal = journal_]() mutable {
    // Noted once the new file has passed its checks, before it replaces the old one.
    const TagWriteObserver noteBeforeReplacing = [&](TagWriteStep step) {
      if (step != TagWriteStep::verified) return;
      const QString temp = editTempPathFor(order.path);
      const std::optional<FileIdentity> newFile = FileIdentity::of(temp);
      if (!newFile) FileError::raise(QStringLiteral("stat"), temp, errno);
      pending.newFile = *newFile;
      journal.note(pending);
    };
    const bool rewritten = writer(order, noteBeforeReplacing);
    return FileWork{.rewritten = rewritten, .fileGone = !rewritten && !QFileInfo::exists(order.path)};
  };
  Task<FileWork> writing = runOnWorker(worker_, std::move(write));
  const FileWork work = co_await writing;
  if (work.fileGone) {
    // Deleted or moved since the list showed it: the row shows it missing now, and the library
    // keeps the values that still describe the file the user may bring back.
    d_.tracks.markMissing(trackId);
    co_await dropNote(trackId);
    throw fileGone();
  }
  const bool rewritten = work.rewritten;
  if (rewritten) {
    const QFileInfo file(order.path);
    if (file.exists()) {
      change.sizeBytes = file.size();
      change.modifiedAt = file.lastModified().toSecsSinceEpoch();
    }
  }
  // The track may have been deleted while the file was written. A record that cannot be written
  // keeps the note, so that the next start brings the record to the new file.
  const bool applied = d_.tracks.applyTagEdit(trackId, change);
  co_await dropNote(trackId);
  if (!applied) throw trackGone();
  d_.queue.updateTrackInfo(trackId, checked.title, checked.artist, checked.album, artworkId);
  co_return rewritten ? TrackEditOutcome::savedToFile : TrackEditOutcome::savedToLibraryOnly;
}

Task<void> TrackEditor::dropNote(QString trackId) {
  try {
    Task<void> dropping = runOnWorker(worker_, [&journal = journal_, trackId] { journal.drop(trackId); });
    co_await dropping;
  } catch (const std::exception& e) {
    qCWarning(lcLibrary).noquote() << "library: the note of the saved track" << trackId
                                   << "stays in the tag-edit journal:" << e.what();
  }
}

std::shared_ptr<TrackEditor> makeTrackEditor(ProviderContainer& c) {
  return std::make_shared<TrackEditor>(TrackEditorDependencies{
      .tracks = c.read(trackRepositoryProvider),
      .artwork = c.read(artworkStoreProvider),
      .queue = c.read(queueControllerProvider),
      .trackFile = c.read(trackFileResolverProvider),
      .journalFile = TagEditJournal::pathBeside(c.read(realmProvider).connection().path())});
}

}  // namespace qlm
