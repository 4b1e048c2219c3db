/*
 * Checks how a track list is split into albums, artists or genres, how the tracks of one group are
 * found again by its name, and how a group sums up its covers and length. The tracks exist in
 * memory only, and most ids are list positions, so comparing ids also shows that a group keeps the
 * order of the list.
 */
#include <QtTest>

#include "features/library/track_group.h"
#include "track_fixtures.h"

using namespace qlm;
using qlm::test::idsOf;
using qlm::test::makeTrack;

class TrackGroupTest : public QObject {
  Q_OBJECT
 private slots:
  void groupsByExactTextSortedByLowerName() {
    TrackList tracks;
    const QStringList albums{"abc", "Unknown", "ABC", "abc", "Bee"};
    for (int i = 0; i < albums.size(); ++i) {
      Track t = makeTrack(QString::number(i), QString("t%1").arg(i));
      t.album = albums[i];
      tracks.append(t);
    }
    const auto groups = groupTracks(tracks, AppSection::albums);
    QCOMPARE(groups.size(), 4);
    QStringList names;
    for (const auto& g : groups) names.append(g.name);
    QCOMPARE(names.mid(2), QStringList({"Bee", "Unknown"}));
    // "abc" and "ABC" are equal in lower case, so their order between themselves is left open and
    // only the pair is checked.
    QCOMPARE(QSet<QString>(names.begin(), names.begin() + 2), QSet<QString>({"abc", "ABC"}));
    const auto& abc = groups[0].name == "abc" ? groups[0] : groups[1];
    QCOMPARE(idsOf(abc.tracks), QStringList({"0", "3"}));
    QCOMPARE(idsOf(tracksOfGroup(tracks, {AppSection::albums, "abc"})), QStringList({"0", "3"}));
    QVERIFY(tracksOfGroup(tracks, {AppSection::albums, "gone"}).isEmpty());
  }

  void groupsByArtistAndGenre() {
    Track a = makeTrack("a", "x");
    a.artist = "Ann", a.genre = "Jazz";
    Track b = makeTrack("b", "y");
    b.artist = "Bob", b.genre = "Jazz";
    QCOMPARE(groupTracks({a, b}, AppSection::artists).size(), 2);
    QCOMPARE(groupTracks({a, b}, AppSection::genres).size(), 1);
    QCOMPARE(idsOf(tracksOfGroup({a, b}, {AppSection::genres, "Jazz"})), QStringList({"a", "b"}));
  }

  void summarisesArtworkAndDuration() {
    TrackGroup group{"g", {}, "g"};
    const QStringList art{"", "", "", "x", "y"};
    for (int i = 0; i < art.size(); ++i) {
      Track t = makeTrack(QString::number(i), "t");
      t.artworkId = art[i];
      t.durationMs = 1000 * (i + 1);
      group.tracks.append(t);
    }
    // Empty ids are passed over and do not use up a place: the first three tracks have no cover.
    QCOMPARE(group.artworkIds(), QStringList({"x", "y"}));
    // 1000 + 2000 + 3000 + 4000 + 5000.
    QCOMPARE(group.durationMs(), 15000);
    for (auto& t : group.tracks) t.artworkId = "same";
    // Five tracks give three ids: the list stops at three, and repeated covers are not merged.
    QCOMPARE(group.artworkIds(), QStringList({"same", "same", "same"}));
  }
};

QTEST_GUILESS_MAIN(TrackGroupTest)
#include "track_group_test.moc"
