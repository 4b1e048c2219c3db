/*
 * Puts a temporary library's database, scripted dialogs and a notice recorder behind one provider
 * container. Playlists are then filled and read through that container's repository, while tracks
 * are written straight to the database.
 */
#include "playlists_fixture.h"

#include "core/db/track_repository.h"

namespace qlm::test {

PlaylistLibrary::PlaylistLibrary() {
  c.override(realmProvider, library.db);
  c.override<DialogService>(dialogServiceProvider, dialogs);
  c.override<UserNotices>(userNoticesProvider, notices);
}

void PlaylistLibrary::addTracks(const QStringList& ids) {
  for (const QString& id : ids) addTrack(id, id);
}

Track PlaylistLibrary::addTrack(const QString& id, const QString& title, const QString& artist) {
  Track t = givenTrack(id, title);
  t.artist = artist;
  t.artworkId = QStringLiteral("art-") + id;
  t.durationMs = 60'000;
  // Qualified because the member addTrack hides the free function of the same name inside the
  // class.
  qlm::test::addTrack(*library.db, t);
  return t;
}

QString PlaylistLibrary::playlist(const QString& name, const QStringList& trackIds) {
  const Playlist p = c.read(playlistRepositoryProvider).create(name);
  // Without ids the playlist is only created and stays empty.
  if (!trackIds.isEmpty()) c.read(playlistRepositoryProvider).addTracks(p.id, trackIds);
  return p.id;
}

QStringList PlaylistLibrary::trackIdsOf(const QString& playlistId) const {
  QStringList ids;
  for (const Track& t :
       const_cast<ProviderContainer&>(c).read(playlistRepositoryProvider).tracksOf(playlistId))
    ids.append(t.id);
  return ids;
}

TrackList PlaylistLibrary::tracks(const QStringList& ids) const {
  TrackList list;
  TrackRepository repo(*library.db);
  // The result is dereferenced unchecked, so each id must belong to a stored track.
  for (const QString& id : ids) list.append(*repo.byId(id));
  return list;
}

}  // namespace qlm::test
