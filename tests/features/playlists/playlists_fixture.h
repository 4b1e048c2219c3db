#pragma once
// A throw-away library with the playlists' providers over it: scripted dialogs, recorded notices,
// and tracks and playlists made in one line each.

#include <QStringList>

#include "core/db/playlist_repository.h"
#include "core/ui/user_notices.h"
#include "features/library/track_sorting.h"
#include "support/fake_dialog_service.h"
#include "support/library_fixture.h"

namespace qlm::test {

class RecordedNotices : public UserNotices {
 public:
  struct Notice {
    QString text;
    QString icon;
  };
  QList<Notice> shown;
  void showNotice(const QString& text, const QString& icon = {}, const QString& = {}) override {
    shown.append({text, icon});
  }
  QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
  QString lastIcon() const { return shown.isEmpty() ? QString() : shown.last().icon; }
};

struct PlaylistLibrary {
  PlaylistLibrary();

  /// Adds tracks with ids and titles as given ("t1" titled "t1" when no title).
  void addTracks(const QStringList& ids);
  Track addTrack(const QString& id, const QString& title, const QString& artist = QStringLiteral("Artist"));
  /// A playlist holding these track ids, in order; returns its id.
  QString playlist(const QString& name, const QStringList& trackIds = {});
  QStringList trackIdsOf(const QString& playlistId) const;
  TrackList tracks(const QStringList& ids) const;

  ProviderContainer c;
  TempLibrary library;
  std::shared_ptr<FakeDialogService> dialogs = std::make_shared<FakeDialogService>();
  std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
};

}  // namespace qlm::test
