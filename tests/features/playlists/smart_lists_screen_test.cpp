// The smart lists' overview follows the library without rebuilding itself for changes that alter
// nothing it shows, and an overview nobody watches is read afresh when it is shown again.

#include <QtTest>

#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "features/playlists/smart/smart_lists_screen.h"
#include "playlists_fixture.h"
#include "support/still_playback.h"

using namespace qlm;

namespace {

struct Overview {
  test::PlaylistLibrary l;
  Overview() {
    l.c.override<ListPlayback>(listPlaybackProvider, std::make_shared<test::StillPlayback>());
    l.addTracks({"a", "b", "c"});
    QTRY_VERIFY(!screen().loading());
  }
  SmartListsScreenState& screen() { return l.c.read(smartListsScreenProvider); }
  SmartLists& lists() { return l.c.read(smartTracksProvider); }

  /// Rewrites a track and waits until the smart lists have seen it.
  void change(const QString& id, const std::function<void(Track&)>& edit) {
    QSignalSpy seen(&lists(), &SmartLists::changed);
    Track t = *TrackRepository(*l.library.db).byId(id);
    edit(t);
    l.library.db->write(QStringLiteral("edit"),
                        [&] { track_queries::update(l.library.db->connection(), t); });
    QTRY_COMPARE(seen.size(), 1);
  }
};

QStringList cardArtists(const QVariantList& sections) {
  QStringList titles;
  for (const QVariant& section : sections)
    for (const QVariant& card : section.toMap().value("cards").toList())
      titles.append(card.toMap().value("artist").toString());
  return titles;
}

}  // namespace

class SmartListsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void aChangeThatShowsNothingNewKeepsTheSections() {
    Overview o;
    QSignalSpy announced(&o.screen(), &SmartListsScreenState::changed);
    const QVariantList before = o.screen().sections();
    QVERIFY(!before.isEmpty());

    o.change("b", [](Track& t) { t.genre = QStringLiteral("Ambient"); });  // no card shows a genre
    QCOMPARE(announced.size(), 0);
    QCOMPARE(o.screen().sections(), before);

    o.change("b", [](Track& t) { t.artist = QStringLiteral("Renamed"); });
    QCOMPARE(announced.size(), 1);
    QVERIFY(cardArtists(o.screen().sections()).contains("Renamed"));
  }

  void anUnwatchedOverviewShowsTheLatestLibraryWhenReadAgain() {
    Overview o;
    QVERIFY(!cardArtists(o.screen().sections()).contains("Renamed"));
    o.change("a", [](Track& t) { t.artist = QStringLiteral("Renamed"); });
    QVERIFY(cardArtists(o.screen().sections()).contains("Renamed"));
  }
};

QTEST_GUILESS_MAIN(SmartListsScreenTest)
#include "smart_lists_screen_test.moc"
