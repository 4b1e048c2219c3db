/*
 * Builds the test rig by opening a library and a preference store in one temporary folder, then
 * wiring the session and controller to the same queue, player and resolver. Tracks added later go
 * straight into the database, so the session's repository can find them by id.
 */
#include "playback_rig.h"

#include "core/db/track_queries.h"

namespace qlm::test {

PlaybackRig::PlaybackRig() : PlaybackRig(nullptr, QStringLiteral("/disk"), {}) {}

PlaybackRig::PlaybackRig(AudioPlayerService& engine, const QString& folder)
    : PlaybackRig(&engine, folder, {}) {}

PlaybackRig::PlaybackRig(PreferenceStore::FileWriter prefsFileWriter)
    : PlaybackRig(nullptr, QStringLiteral("/disk"), std::move(prefsFileWriter)) {}

// Members are built in the header's order: `dir` before what opens files in it, `clock` before
// `writer`, `session` before `controller`. A null `engine` gives both the rig's own fake player.
PlaybackRig::PlaybackRig(AudioPlayerService* engine, const QString& folder,
                         PreferenceStore::FileWriter prefsFileWriter)
    : trackFile([folder](const QString& p) { return folder + p; }),
      db(openAppRealm(dir.path())),
      tracks(std::make_shared<TrackRepository>(*db)),
      store(PreferenceStore::open(dir.filePath("preferences.json"), std::move(prefsFileWriter))),
      writer(std::make_shared<PrefsWriter>(store, clock)),
      crossfade(std::make_unique<CrossfadeSeconds>(*store)),
      session(std::make_unique<PlaybackSession>(queue, *store, *writer, *tracks, engine ? *engine : player,
                                                trackFile)),
      controller(std::make_unique<PlaybackController>(
          PlaybackDependencies{engine ? *engine : player, queue, *tracks, *session, prompts, notices,
                               *crossfade, *clock, trackFile})) {}

Track PlaybackRig::addTrack(const QString& id, qint64 durationMs, double progress, const QString& extension) {
  Track t;
  t.id = id;
  t.filePath = "/songs/" + id + "." + extension;
  t.title = "Song " + id;
  t.durationMs = durationMs;
  t.lastPlayedProgress = progress;
  db->write(QStringLiteral("add track"), [&] { track_queries::insert(db->connection(), t); });
  return t;
}

// One track per character: "ABC" adds ids A, B and C.
QList<Track> PlaybackRig::addTracks(const QString& letters, qint64 durationMs) {
  QList<Track> list;
  for (QChar c : letters) list << addTrack(QString(c), durationMs);
  return list;
}

}  // namespace qlm::test
