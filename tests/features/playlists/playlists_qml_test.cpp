// The playlists section's screens and sheets load without a QML warning over a small library,
// in both directions.

#include <QtTest>

#include "core/db/playlist_repository.h"
#include "features/library/artwork_store.h"
#include "features/library/track_list/list_playback.h"
#include "features/playlists/sheets/add_to_playlist_state.h"
#include "features/playlists/sheets/sheet_requests.h"
#include "features/playlists/sheets/track_picker_state.h"
#include "shared/widgets/kit_installation.h"
#include "support/library_fixture.h"
#include "support/qml_harness.h"
#include "support/still_playback.h"

using namespace qlm;

namespace {

struct Screens {
  test::TempLibrary library;
  QTemporaryDir folder;
  QmlHarness h{{900, 700}};
  Screens() {
    for (int i = 1; i <= 5; ++i) {
      Track t = test::givenTrack(QString("t%1").arg(i), QString("Song %1").arg(i));
      t.playCount = i;
      t.lastPlayedAt = 1'700'000'000 + i;
      t.isFavorite = i < 3;
      test::addTrack(*library.db, t);
    }
    ProviderContainer& c = h.container();
    c.override(realmProvider, library.db);
    c.override(artworkStoreProvider, std::make_shared<ArtworkStore>(folder.filePath("artwork")));
    c.override<ListPlayback>(listPlaybackProvider, std::make_shared<test::StillPlayback>());
    connectKitServices(c);
    const Playlist p = c.read(playlistRepositoryProvider).create("Road Trip");
    c.read(playlistRepositoryProvider).addTracks(p.id, {"t1", "t2"});
  }
};

}  // namespace

class PlaylistsQmlTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void screensLoadCleanly_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("rtl");
    for (bool rtl : {false, true}) {
      const char* side = rtl ? " rtl" : "";
      QTest::newRow(QByteArray("overview") + side)
          << QByteArray("PlaylistsScreen { anchors.fill: parent }") << rtl;
      QTest::newRow(QByteArray("smart") + side)
          << QByteArray("SmartPlaylistsScreen { anchors.fill: parent }") << rtl;
      QTest::newRow(QByteArray("statistics") + side)
          << QByteArray("StatisticsScreen { anchors.fill: parent }") << rtl;
      QTest::newRow(QByteArray("sheets") + side)
          << QByteArray("PlaylistSheetLayer { anchors.fill: parent }") << rtl;
    }
  }

  void screensLoadCleanly() {
    QFETCH(QByteArray, body);
    QFETCH(bool, rtl);
    Screens s;
    QQuickItem* root = s.h.load(QmlHarness::mirroredPage(body, rtl));
    QVERIFY2(root, qPrintable(s.h.warnings().join('\n')));
    QTest::qWait(100);  // warnings of the first frames would come in this time
    if (body.startsWith("PlaylistSheetLayer")) {
      ProviderContainer& c = s.h.container();
      auto* add = new AddToPlaylistState(c, c.read(allTracksProvider).tracks());
      emit c.read(playlistSheetRequestsProvider).addToPlaylistRequested(add);
      auto* picker = new TrackPickerState(c.read(allTracksProvider).tracks(), {});
      emit c.read(playlistSheetRequestsProvider).trackPickerRequested(picker);
      QTest::qWait(400);  // the sheets open, with no warning on the way
      add->close();
      picker->cancel();
      QTest::qWait(400);  // and close the same way
      delete add;
      delete picker;
    }
    QVERIFY2(s.h.warnings().isEmpty(), qPrintable(s.h.warnings().join('\n')));
  }
};

QTEST_MAIN(PlaylistsQmlTest)
#include "playlists_qml_test.moc"
