/*
 * Builds a container around a temporary library, so that tests can run the track editor on files
 * and records of their own. The constructor installs the overrides, addSong creates a record and
 * its file under matching names, and the resolver leads from the stored path back to that file. A
 * song is therefore added before save is called with its id.
 */
#include "track_editor_rig.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include "support/file_bytes.h"
#include "support/run_task.h"

namespace qlm::test {

TrackEditorRig::TrackEditorRig(TagWriter writer) {
  QDir().mkpath(songsDir());
  container.override(realmProvider, library.db);
  container.override(artworkStoreProvider,
                     QCoro::waitFor(ArtworkStore::open(library.dir.filePath("artwork"))));
  // The resolver outlives this constructor, so it captures its own copy of the folder path.
  const QString songs = songsDir();
  container.override(trackFileResolverProvider,
                     std::make_shared<TrackFileResolver>([songs](const QString& stored) {
                       // Cutting 6 characters removes "/songs" but keeps the next slash:
                       // "/songs/a.mp3" becomes the songs folder plus "/a.mp3". Other paths pass
                       // through unchanged.
                       return stored.startsWith("/songs/") ? songs + stored.mid(6) : stored;
                     }));
  // Without a writer the container keeps its own editor. This step comes last because it reads the
  // artwork store and the resolver, which must already be overridden.
  if (writer) {
    container.override(trackEditorProvider, std::make_shared<TrackEditor>(TrackEditorDependencies{
                                                .tracks = container.read(trackRepositoryProvider),
                                                .artwork = container.read(artworkStoreProvider),
                                                .queue = container.read(queueControllerProvider),
                                                .trackFile = container.read(trackFileResolverProvider),
                                                .journalFile = journalFile(),
                                                .writeTags = std::move(writer)}));
  }
}

Track TrackEditorRig::addSong(const QString& id, const QString& name, const QString& title,
                              const QString& artist, const QString& album, qint64 number) {
  Track t = givenTrack(id, title);
  t.filePath = "/songs/" + name;
  t.artist = artist;
  t.album = album;
  t.trackNumber = number;
  // Every track of a library has its file; tests that need a real song write it first.
  if (!QFile::exists(songPath(name))) writeBytes(songPath(name), "a stand-in for the song");
  addTrack(*library.db, t);
  return t;
}

TrackEditOutcome TrackEditorRig::save(const QString& id, const TrackEdit& edit) {
  return runTask(editor().save(id, edit));
}

// Gives an edit that repeats the track's present values, so a test can alter one field and leave
// the rest. The number becomes text, 4 turning into "4".
TrackEdit TrackEditorRig::sameAs(const QString& id) {
  const Track t = track(id);
  return TrackEdit{.title = t.title,
                   .artist = t.artist,
                   .album = t.album,
                   .genre = t.genre,
                   .trackNumber = QString::number(t.trackNumber)};
}

}  // namespace qlm::test
