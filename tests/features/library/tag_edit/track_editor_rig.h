#pragma once
// A throw-away library for the track editor's tests: the database, the song folder, the artwork
// store and the queue in a provider container, with the editor read from it.

#include <QTemporaryDir>

#include "core/di/provider.h"
#include "features/library/tag_edit/track_editor.h"
#include "support/library_fixture.h"

namespace qlm::test {

struct TrackEditorRig {
  /// `writer` stands in for the editor's file work when given.
  explicit TrackEditorRig(TagWriter writer = {});

  QString songsDir() const { return library.dir.filePath("songs"); }
  QString songPath(const QString& name) const { return songsDir() + "/" + name; }
  /// The editor's journal of the saves under way, beside the library file.
  QString journalFile() const { return TagEditJournal::pathBeside(library.db->connection().path()); }
  /// Adds a track for the song file `name` (in the song folder) with the given texts; a file that
  /// is not there yet is made, with bytes that are no audio.
  Track addSong(const QString& id, const QString& name, const QString& title = "Title",
                const QString& artist = "Artist", const QString& album = "Album", qint64 number = 0);
  Track track(const QString& id) { return *tracks().byId(id); }
  /// Runs a save to its end; rethrows its failure.
  TrackEditOutcome save(const QString& id, const TrackEdit& edit);
  /// The edit that leaves every field of the track as it is.
  TrackEdit sameAs(const QString& id);

  TrackRepository& tracks() { return container.read(trackRepositoryProvider); }
  QueueController& queue() { return container.read(queueControllerProvider); }
  TrackEditor& editor() { return container.read(trackEditorProvider); }

  TempLibrary library;
  ProviderContainer container;
};

}  // namespace qlm::test
