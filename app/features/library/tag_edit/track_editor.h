#pragma once
// The track editor saves the edits of one track from the edit dialog: it checks them, writes the
// title, artist, album, genre, track number and a new cover into the MP3 file's ID3 tag when that
// can be done safely (tag_write.h), and updates the track record and the play queue in every case,
// so a track that is playing shows the new values and keeps playing.
//
// Each save notes its edit in the journal just before its new file replaces the old one, and drops
// the note once the record is written: a process killed in between has its save finished at the
// next start (tag_edit_journal.h).
//
// UI thread only. Saves run one at a time in call order, so a second save is checked against what
// the first one wrote; the file work of each runs on the editor's own worker thread. Lives in the
// provider container; its collaborators must outlive it.

#include <QCoroTask>
#include <QThreadPool>
#include <functional>

#include "core/db/track_repository.h"
#include "core/di/provider.h"
#include "core/playback/queue_controller.h"
#include "core/playback/track_file_resolver.h"
#include "core/utils/operation_chain.h"
#include "core/utils/task.h"
#include "features/library/artwork_store.h"
#include "features/library/tag_edit/tag_edit_journal.h"
#include "features/library/tag_edit/tag_write.h"
#include "features/library/tag_edit/track_edit.h"

namespace qlm {

/// The file work of one save: true when the file was replaced (writeTags in the application). It
/// tells `observe` of its steps; an observer that throws at `verified` keeps the old file.
using TagWriter = std::function<bool(const TagWrite&, const TagWriteObserver& observe)>;

struct TrackEditorDependencies {
  TrackRepository& tracks;
  ArtworkStore& artwork;
  QueueController& queue;
  TrackFileResolver trackFile;
  /// The journal of the saves under way (tag_edit_journal.h): beside the library file.
  QString journalFile;
  TagWriter writeTags = [](const TagWrite& order, const TagWriteObserver& observe) {
    return qlm::writeTags(order, observe);
  };
};

class TrackEditor {
 public:
  explicit TrackEditor(TrackEditorDependencies deps);
  ~TrackEditor();
  TrackEditor(const TrackEditor&) = delete;
  TrackEditor& operator=(const TrackEditor&) = delete;

  /// Saves `edit` for the track `trackId`. Throws TrackEditException with a translated message
  /// when the edit is refused (nothing changes then), DbError when the library cannot be written.
  Task<TrackEditOutcome> save(QString trackId, TrackEdit edit);
  /// Completes once no save is running or waiting: each has written its file and its record (or
  /// failed). The exit sequence waits for it, so that a quit never leaves a file with the new tags
  /// beside a record with the old ones. Never fails.
  Task<> finishSaves();

 private:
  Task<TrackEditOutcome> saveNow(QString trackId, TrackEdit edit);
  /// Drops the journal's note of the track once its record is written (or the save ended without
  /// a new file); a failure only leaves a note that the next start finds already done.
  Task<void> dropNote(QString trackId);

  TrackEditorDependencies d_;
  TagEditJournal journal_;
  OperationChain chain_;
  QThreadPool worker_;
};

std::shared_ptr<TrackEditor> makeTrackEditor(ProviderContainer& c);

inline const Provider<TrackEditor> trackEditorProvider{"trackEditorProvider", makeTrackEditor};

}  // namespace qlm
