/*
 * Puts a playback controller on top of a database and a preference file kept in one folder, and
 * adds songs to that library. Tracks go straight into the database; the queue and the player are
 * left for the test to set.
 */
#include "playback_rig.h"

#include "core/db/track_queries.h"

namespace qlm::test {

// Members are built in the order the header declares them, whatever this list says, so each must
// be declared after those it uses.
PlaybackRig::PlaybackRig()
    : db(openAppRealm(dir.path())),
      tracks(std::make_shared<TrackRepository>(*db)),
      store(PreferenceStore::open(dir.filePath("preferences.json"))),
      writer(std::make_shared<PrefsWriter>(store, clock)),
      crossfade(std::make_unique<CrossfadeSeconds>(*store)),
      session(std::make_unique<PlaybackSession>(queue, *store, *writer, *tracks, player, trackFile)),
      controller(std::make_unique<PlaybackController>(PlaybackDependencies{
          player, queue, *tracks, *session, prompts, notices, *crossfade, *clock, trackFile})) {}

Track PlaybackRig::addTrack(const QString& id, qint64 durationMs, double progress) {
  Track t;
  t.id = id;
  t.filePath = "/songs/" + id + ".mp3";
  t.title = "Song " + id;
  t.durationMs = durationMs;
  t.lastPlayedProgress = progress;
  db->write(QStringLiteral("add track"), [&] { track_queries::insert(db->connection(), t); });
  return t;
}

QList<Track> PlaybackRig::addTracks(const QString& letters, qint64 durationMs) {
  QList<Track> list;
  for (QChar c : letters) list << addTrack(QString(c), durationMs);
  return list;
}

}  // namespace qlm::test
