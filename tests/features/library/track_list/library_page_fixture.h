#pragma once
// A track list page over a real throw-away library, for the tests of its menus and selection:
// the page shows all tracks; dialogs are scripted, notices recorded, and the releasers of the
// delete flow do nothing.

#include <QSignalSpy>
#include <QTemporaryDir>

#include "features/library/track_list/track_list_page_controller.h"
#include "shared/notices/notice_service.h"
#include "support/fake_dialog_service.h"
#include "support/library_fixture.h"
#include "support/still_playback.h"

namespace qlm::test {

struct LibraryPage {
  /// A library of tracks with these titles: ids "t0", "t1", ..., files "/songs/<title>.mp3".
  explicit LibraryPage(const QStringList& titles);

  ProviderContainer c;
  TempLibrary library;
  QTemporaryDir local;
  std::shared_ptr<FakeDialogService> dialogs = std::make_shared<FakeDialogService>();
  std::unique_ptr<QSignalSpy> notices;
  std::unique_ptr<TrackListPageController> page;

  TrackListSelection& selection() { return *page->selection(); }
  /// The ids of the shown rows, in order.
  QStringList shownIds() const;
  QString lastNotice() const;
};

}  // namespace qlm::test
