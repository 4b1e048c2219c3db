// The playlists section in the real program, over a library with two playlists, favourites and
// a few days of listens made before the start: the overview, a playlist's page with the track
// picker, the add-to-playlist sheet from a track's menu, the smart lists and the statistics for
// each period. Any QML warning fails the test.

#include <QDateTime>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/playlist_queries.h"
#include "core/db/playlist_repository.h"
#include "core/db/record_values.h"
#include "core/db/track_queries.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "shared/navigation/screen_flags.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

// 12 tracks "Song 01" .. "Song 12", the first four favourites, with listens over the last days;
// playlists "Road Trip" (songs 1 to 3) and "Evening" (songs 4 and 5).
void makeLibrary(const AppFolders& folders) {
  auto db = openAppRealm(folders.supportDir());
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  db->write(QStringLiteral("test library"), [&] {
    for (int i = 1; i <= 12; ++i) {
      Track t;
      t.id = QStringLiteral("track-%1").arg(i, 2, 10, QLatin1Char('0'));
      t.title = QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0'));
      t.artist = i % 2 ? "Mira Solenne" : "The Quiet Fields";
      t.album = "Cinder";
      t.filePath = "/songs/" + t.title + ".mp3";
      t.durationMs = 180'000 + i * 1000;
      t.addedAt = now - i * 3600;
      t.isFavorite = i <= 4;
      t.favoriteOrder = i;
      t.playCount = i <= 8 ? 9 - i : 0;
      t.lastPlayedAt = i <= 8 ? now - i * 1800 : 0;
      track_queries::insert(db->connection(), t);
      for (int k = 0; k < t.playCount; ++k)
        play_stat_queries::insert(db->connection(), PlayStat{.id = newRecordId(),
                                                             .trackId = t.id,
                                                             .playedAt = now - (i * 5 + k) * 3600,
                                                             .playedSec = 150});
    }
    library_event_queries::insert(db->connection(), LibraryEvent{newRecordId(), "import", now - 7200, 12});
  });
  PlaylistRepository playlists(*db);
  const Playlist road = playlists.create("Road Trip");
  playlists.addTracks(road.id, {"track-01", "track-02", "track-03"});
  const Playlist evening = playlists.create("Evening");
  playlists.addTracks(evening.id, {"track-04", "track-05"});
}

struct Session {
  test::TempAppEnv env;
  std::unique_ptr<WindowSession> s;
  Session() {
    makeLibrary(env.folders());
    test::prepareScreenshotLooks(env.folders());
    s = std::make_unique<WindowSession>(env.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s->all("trackRow").size() > 5, 10000);
    QTest::keyClick(&s->window(), Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(s->find("playlistsScreen") != nullptr);
  }
  ProviderContainer& c() { return s->c(); }
  QQuickItem* playlistRow(const QString& name) {
    for (QQuickItem* r : s->all("playlistRow"))
      if (r->property("name").toString() == name) return r;
    return nullptr;
  }
  QStringList trackIdsOf(const QString& name) {
    PlaylistRepository& repo = c().read(playlistRepositoryProvider);
    const auto playlists = repo.all();  // the live list must outlive the loop over its items
    for (const Playlist& p : playlists->items())
      if (p.name == name) {
        QStringList ids;
        for (const Track& t : repo.tracksOf(p.id)) ids.append(t.id);
        return ids;
      }
    return {};
  }
  /// Clicks segment `index` of `count` of the pills named `name` (laid out from the end side in
  /// right-to-left languages).
  void chooseSegment(const QString& name, int index, int count) {
    const double fraction = (index + 0.5) / count;
    s->click(s->find(name), L10n::instance().isRtl() ? 1 - fraction : fraction);
  }
};

}  // namespace

class PlaylistsScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void theOverviewOpensAPlaylistWhosePickerAddsTracks() {
    Session t;
    QTRY_COMPARE(t.s->all("playlistRow").size(), 2);
    QVERIFY(t.s->find("favoriteRow") != nullptr);
    QVERIFY(t.s->find("myPlaylistsHeading") != nullptr);
    test::shoot(t.s->window(), "playlists");

    t.s->click(t.playlistRow("Road Trip"), 0.4);
    QTRY_COMPARE(t.s->all("trackRow").size(), 3);
    test::shoot(t.s->window(), "playlist");

    t.s->click(t.s->find("addTracksButton"));
    QTRY_VERIFY(t.s->find("pickerList") != nullptr);
    t.s->clickWhenStill(t.s->find("pickerSelectAll"));  // once the sheet has come in
    QTRY_COMPARE(t.s->find("pickerCount")->property("text").toString(), qlm::tr("%@ selected", {12}));
    test::shoot(t.s->window(), "track-picker");
    t.s->click(t.s->find("pickerDone"));
    // Three were there already: the dialog says so, and the other nine are in.
    QTRY_COMPARE(t.trackIdsOf("Road Trip").size(), 12);
    QTRY_VERIFY(t.s->find("pickerList") == nullptr);
    test::shoot(t.s->window(), "tracks-added");
  }

  void anOpenPlaylistThatIsDeletedReturnsToTheOverview() {
    Session t;
    QTRY_VERIFY(t.playlistRow("Evening") != nullptr);
    t.s->click(t.playlistRow("Evening"), 0.4);
    QTRY_COMPARE(t.s->all("trackRow").size(), 2);
    const std::optional<QString> open = t.c().read(openPlaylistIdProvider).get();
    QVERIFY(open.has_value());
    t.c().read(playlistRepositoryProvider).remove(*open);
    QTRY_VERIFY(!t.c().read(openPlaylistIdProvider).get().has_value());
    QTRY_COMPARE(t.s->all("playlistRow").size(), 1);
  }

  void aTracksMenuAddsItToAPlaylistThroughTheSheet() {
    Session t;
    QTest::keyClick(&t.s->window(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(t.s->row(6) != nullptr);
    QQuickItem* row = t.s->row(6);
    QTest::mouseClick(&t.s->window(), Qt::RightButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_VERIFY(t.s->menuEntry("0") != nullptr);
    t.s->waitUntilStill(t.s->menuEntry("0"));  // the menu's opening transition
    t.s->click(t.s->menuEntry("0"));
    QTRY_VERIFY(t.s->find("newPlaylistEntry") != nullptr);
    t.s->waitUntilStill(t.s->find("newPlaylistEntry"));  // the sheet's opening transition
    QTRY_COMPARE(t.s->all("playlistChoice").size(), 2);
    test::shoot(t.s->window(), "add-to-playlist");
    QQuickItem* evening = nullptr;  // "Evening" comes first in name order: the upper row
    for (QQuickItem* choice : t.s->all("playlistChoice"))
      if (!evening || choice->mapToScene({0, 0}).y() < evening->mapToScene({0, 0}).y()) evening = choice;
    t.s->click(evening);
    QTRY_VERIFY(t.s->find("newPlaylistEntry") == nullptr);
    QTRY_COMPARE(t.trackIdsOf("Evening").size(), 3);
  }

  void theSmartListsAndTheStatisticsShowTheListens() {
    Session t;
    t.chooseSegment("playlistSegments", 1, 3);
    QTRY_VERIFY(t.s->find("smartPlaylists") != nullptr);
    QTRY_VERIFY(t.s->all("showAll").size() >= 4);
    test::shoot(t.s->window(), "smart-lists");
    // The top section's button: the sections come in the lists' order, and the list places them
    // one by one, so a section's place says nothing until all are laid out.
    const auto listOf = [](QQuickItem* item) {
      while (item && !item->property("section").isValid()) item = item->parentItem();
      return item ? item->property("section").toMap().value("list").toInt() : INT_MAX;
    };
    QQuickItem* first = nullptr;
    for (QQuickItem* button : t.s->all("showAll"))
      if (!first || listOf(button) < listOf(first)) first = button;
    t.s->clickWhenStill(first);
    QTRY_VERIFY(t.s->all("trackRow").size() > 0);
    QVERIFY(t.c().read(openSmartListProvider).get().has_value());
    QVERIFY(t.s->all("sortButton").isEmpty());  // a smart list keeps its own order
    test::shoot(t.s->window(), "smart-list");
    QTest::keyClick(&t.s->window(), Qt::Key_2, Qt::ControlModifier);  // back to the overview
    QTRY_VERIFY(!t.c().read(openSmartListProvider).get().has_value());

    t.chooseSegment("playlistSegments", 2, 3);
    QTRY_VERIFY(t.s->find("statisticsScreen") != nullptr);
    const char* periods[] = {"day", "week", "month", "year"};
    for (int p = 0; p < 4; ++p) {
      t.chooseSegment("periodPills", p, 4);
      QTest::qWait(100);  // each period's chart draws, with no warning, before the next
      test::shoot(t.s->window(), QStringLiteral("statistics-%1").arg(periods[p]));
    }
  }
};

QTEST_MAIN(PlaylistsScreensTest)
#include "playlists_screens_test.moc"
