/*
 * Builds a page whose services are replaced in the provider container before the page is made, so
 * that it reads the temporary database and folders and shows its questions to the scripted
 * dialogs. The constructor returns after waiting for the rows; the two readers then report what
 * the page shows and the latest notice.
 */
#include "library_page_fixture.h"

#include <QDir>
#include <QtTest>

#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/library_tracks.h"
#include "features/library/track_list/track_deletion.h"

namespace qlm::test {

LibraryPage::LibraryPage(const QStringList& titles) {
  for (int i = 0; i < titles.size(); ++i) {
    Track t = givenTrack(QStringLiteral("t%1").arg(i), titles[i]);
    t.filePath = QStringLiteral("/songs/%1.mp3").arg(titles[i]);  // the library's order is by file name
    addTrack(*library.db, t);
  }
  c.override(realmProvider, library.db);
  c.override(sharedPreferencesProvider, PreferenceStore::open(local.filePath("preferences.json")));
  c.override(appStorageProvider, std::make_shared<AppStorage>(local.path()));
  c.override(artworkStoreProvider, std::make_shared<ArtworkStore>(local.filePath("artwork")));
  c.override<DialogService>(dialogServiceProvider, dialogs);
  c.override<ListPlayback>(listPlaybackProvider, std::make_shared<StillPlayback>());
  // The `auto` parameter lets one coroutine serve all three releasers, though two take a set of
  // ids and one a list.
  auto none = [](auto) -> qlm::Task<void> { co_return; };
  c.override(trackReleasersProvider, std::make_shared<TrackReleasers>(TrackReleasers{none, none, none}));
  // The spy is attached before the page exists, so notices raised while the page is set up count
  // too.
  notices = std::make_unique<QSignalSpy>(&c.read(noticeServiceProvider), &NoticeService::noticeShown);
  page = std::make_unique<TrackListPageController>(c, TrackListKind::library);
  page->setCanDelete(true);
  page->setSource(&c.read(allTracksProvider));
  // Runs the event loop until there is a row for each title.
  QTRY_COMPARE(page->model()->rowCount(), int(titles.size()));
}

QStringList LibraryPage::shownIds() const {
  QStringList ids;
  const TrackListModel& m = *page->model();
  for (int row = 0; row < m.rowCount(); ++row) ids.append(m.trackAtRow(row).id);
  return ids;
}

QString LibraryPage::lastNotice() const {
  return notices->isEmpty() ? QString() : notices->last().at(0).toString();
}

}  // namespace qlm::test
