/*
 * Checks readIosLibrary, which turns a phone's Realm file into BackupContents. Each test builds a
 * small file through RawRealm, closes it, reads it and compares the tracks, playlists or plays
 * that come out. Three kinds of rule are pinned: input that is no library is reported as
 * notABackup, reading leaves the file and its folder unchanged, and rows that lack what they need
 * are dropped while odd values get a fixed replacement.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "features/backup/phone_library/ios_library_reader.h"
#include "ios_library_fixture.h"

using namespace qlm;
using qlm::test::RawRealm;
using qlm::test::RawTable;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A phone library made from the template, with `fill` run inside one write.
template <class Fill>
QString phoneLibrary(const QTemporaryDir& dir, Fill&& fill) {
  const QString path = dir.filePath("default.realm");
  qlm::test::copyTemplate(path);
  RawRealm file(path, false);
  file.beginWrite();
  fill(file);
  // The rows must be committed here: the local RawRealm is destroyed on return, and callers hand
  // the path straight to the reader.
  file.commit();
  return path;
}

QVariantMap song(const QString& url, const QString& name) { return {{"url", url}, {"name", name}}; }

/// A track as read from a row that has nothing but its id and song.
BackupTrack bareTrack(const QString& id, const QString& file) {
  BackupTrack t;
  t.id = id;
  t.file = file;
  // "Unknown" is the expected reading both of an empty text and of a text column the table does
  // not have. The fields not set here keep BackupTrack's own defaults.
  t.title = t.artist = t.album = t.genre = "Unknown";
  return t;
}

QStringList folderOf(const QString& path) {
  // Hidden and system entries are listed too, so that a lock file or helper folder left by the
  // engine shows up in a before and after comparison.
  return QFileInfo(path).dir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden |
                                         QDir::System);
}

}  // namespace

class IosLibraryReaderTest : public QObject {
  Q_OBJECT
 private slots:
  void whatIsNoLibraryIsNotABackup_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");  // a part of it
    // An empty message is contained in every text, so this case and the next only require that
    // some message is given.
    QTest::newRow("a text file") << QByteArray("this is not a database, only words\n").repeated(200) << "";
    QTest::newRow("an empty file") << QByteArray() << "";
    QTest::newRow("a Realm without Music") << QByteArray("make") << "no Music table in the library";
  }
  void whatIsNoLibraryIsNotABackup() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("default.realm");
    // "make" is a marker and not file content: it asks for a valid Realm whose single table is
    // Playlist. Its RawRealm is closed at the end of the branch.
    if (content == "make") {
      const std::vector<RawTable> other = {{"Playlist", {{"id", RLM_PROPERTY_TYPE_STRING}}}};
      RawRealm made(path, false, &other, 7);
    } else {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    // Taken after the fixture has let go of the file, so anything that making the Realm left in
    // the folder is part of the baseline and is not blamed on the reader.
    const QByteArray before = contentOf(path);
    const QStringList folder = folderOf(path);
    try {
      readIosLibrary(path);
      QFAIL("read as a library");
    } catch (const BackupException& e) {
      QCOMPARE(e.error(), BackupError::notABackup);
      QVERIFY2(!e.message().isEmpty() && e.message().contains(message), qPrintable(e.message()));
    }
    // Nothing was written into the file, and nothing was left beside it.
    QCOMPARE(contentOf(path), before);
    QCOMPARE(folderOf(path), folder);
  }

  void aMissingFileIsNotABackup() {
    QTemporaryDir dir;
    try {
      readIosLibrary(dir.filePath("none.realm"));
      QFAIL("read as a library");
    } catch (const BackupException& e) {
      QCOMPARE(e.error(), BackupError::notABackup);
    }
    // RawRealm's writable mode creates files, as the tests above use it; the reader must not, or a
    // mistyped path would leave a new file behind.
    QVERIFY(!QFile::exists(dir.filePath("none.realm")));
  }

  void readingLeavesTheFileAsItWas() {
    QTemporaryDir dir;
    const QString path =
        phoneLibrary(dir, [](RawRealm& f) { f.insert("Music", "m", song("/songs/a.mp3", "a.mp3")); });
    const QByteArray before = contentOf(path);
    const QStringList folder = folderOf(path);
    QCOMPARE(readIosLibrary(path).tracks.size(), 1);
    QCOMPARE(contentOf(path), before);
    QCOMPARE(folderOf(path), folder);
  }

  void theSongFileComesFromUrlElseName_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");  // empty: the row is skipped
    QTest::newRow("a stored song") << "/songs/Artist/Song.mp3"
                                   << "Song.mp3"
                                   << "Artist/Song.mp3";
    // Nothing is left of this url once the "/songs/" prefix is taken off, so the name column
    // supplies the file.
    QTest::newRow("the bare song folder") << "/songs/"
                                          << "Song.mp3"
                                          << "Song.mp3";
    QTest::newRow("no url") << ""
                            << "Song.mp3"
                            << "Song.mp3";
    QTest::newRow("another folder") << "/music/x.mp3"
                                    << "x.mp3"
                                    << "x.mp3";
    QTest::newRow("neither") << "/songs/"
                             << ""
                             << "";
  }
  void theSongFileComesFromUrlElseName() {
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = phoneLibrary(dir, [&](RawRealm& f) {
      f.insert("Music", "m", song(url, name));
      f.insert("Music", "", song("/songs/no-id.mp3", "no-id.mp3"));  // no id: never a track
    });
    const auto tracks = readIosLibrary(path).tracks;
    // The row without an id is present in every case, so a size of 1, or 0 when no file is
    // expected, also shows that it was dropped.
    QCOMPARE(tracks.size(), file.isEmpty() ? 0 : 1);
    if (!file.isEmpty()) QCOMPARE(tracks[0].file, file);
  }

  void numbersAreRoundedHalvesAwayFromZero_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<qint64>("read");
    QTest::newRow("a half") << 10.5 << qint64(10 + 1);
    // This tells the rule apart from adding a half and rounding down, which would give -2 for
    // -2.5.
    QTest::newRow("a negative half") << -2.5 << qint64(-3);
    QTest::newRow("below a half") << 7.49 << qint64(7);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
    QTest::newRow("not a number") << std::nan("") << qint64(0);
    // A qint64 ends near 9.2e18, and converting a larger double to it is undefined in C++, so such
    // a value has to be caught before the cast. The expected result is 0, as for infinity and NaN.
    QTest::newRow("beyond a 64-bit number") << 1e300 << qint64(0);
  }
  void numbersAreRoundedHalvesAwayFromZero() {
    QFETCH(double, stored);
    QFETCH(qint64, read);
    QTemporaryDir dir;
    const QString path = phoneLibrary(dir, [&](RawRealm& f) {
      QVariantMap values = song("/songs/a.mp3", "a");
      values.insert("addedDate", stored);
      values.insert("lastPlayedTime", stored);
      values.insert("lastPlayedProgress", float(stored));
      f.insert("Music", "m", values);
      // The positive playedTime matters: a Stats row that was not played is skipped, and plays[0]
      // below would not exist.
      f.insert("Stats", "s", {{"trackId", "m"}, {"createdDateTime", stored}, {"playedTime", 1.0f}});
    });
    const BackupContents c = readIosLibrary(path);
    QCOMPARE(c.tracks[0].addedAt, read);
    QCOMPARE(c.tracks[0].lastPlayedAt, read);
    QCOMPARE(c.plays[0].playedAt, read);
    // The progress column is a float, so the expectation goes through the same narrowing. 7.49
    // comes back as the nearest float widened again, while 1e300 narrows to infinity and must read
    // as 0.
    const double asFloat = double(float(stored));
    QCOMPARE(c.tracks[0].lastPlayedProgress, std::isfinite(asFloat) ? asFloat : 0.0);
  }

  void aTrackReadsEveryColumn() {
    QTemporaryDir dir;
    const QString path = phoneLibrary(dir, [](RawRealm& f) {
      f.insert("Music", "m",
               {{"url", "/songs/a.mp3"},
                {"name", "a.mp3"},
                {"title", ""},
                {"artist", "Ann"},
                {"album", "LP"},
                {"genre", "Pop"},
                {"count", 4},
                {"duration", 215},
                {"size", 1234},
                {"isFavorite", false},
                {"order", 9},
                {"trackNumber", 2}});
    });
    // The empty title stored above is covered by the "Unknown" that bareTrack sets.
    BackupTrack expected = bareTrack("m", "a.mp3");
    expected.artist = "Ann";
    expected.album = "LP";
    expected.genre = "Pop";
    expected.playCount = 4;
    // The file counts whole seconds and the backup milliseconds: 215 * 1000.
    expected.durationMs = 215000;
    expected.sizeBytes = 1234;
    expected.favoriteOrder = 9;  // kept for a non-favorite too
    expected.trackNumber = 2;
    QCOMPARE(readIosLibrary(path).tracks, QList<BackupTrack>{expected});
  }

  void playlistEntriesFollowTheirOrderThenTheirRows() {
    // "order" may be missing in a phone file: such entries come first.
    std::vector<RawTable> tables = qlm::test::phoneTables();
    // Takes the last PlaylistMusic column to be "order". A column added after it in phoneTables()
    // would become the nullable one instead, and the null inserted below would no longer fit.
    for (auto& t : tables)
      if (QByteArray(t.name) == "PlaylistMusic") t.columns.back().nullable = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("default.realm");
    {
      RawRealm f(path, false, &tables, 7);
      f.beginWrite();
      f.insert("Playlist", "p1", {{"name", "Mix"}, {"creationDate", 99.5}});
      f.insert("Playlist", "p2", {{"name", ""}});  // no name: not a playlist
      f.insert("Playlist", "p3", {{"name", "Nothing in it"}});
      const QVariant none;
      // Pairs of track id and order. The null of "b" sorts first, "c" and "d" tie at 1 and stay in
      // row order, and "a" with 2 comes last, which gives b, c, d, a.
      const QList<std::pair<QString, QVariant>> rows = {{"a", 2}, {"b", none}, {"c", 1},
                                                        {"d", 1}, {"", 0},     {"e", 0}};
      int n = 0;
      for (const auto& [track, order] : rows) {
        // Two entries must disappear although their order of 0 would put them near the front: the
        // one with an empty track id, and "e", which gets an empty playlist id here.
        QVariantMap values{{"playlistID", track == "e" ? "" : "p1"}, {"MusicID", track}};
        values.insert("order", order);
        f.insert("PlaylistMusic", QString::number(n++), values);
      }
      // Belongs to the playlist without a name, so it has to go together with that playlist.
      f.insert("PlaylistMusic", "other", {{"playlistID", "p2"}, {"MusicID", "a"}, {"order", 0}});
      f.commit();
    }
    const auto playlists = readIosLibrary(path).playlists;
    QCOMPARE(playlists.size(), 2);
    // The date 99.5 is rounded to 100, by the same rule as the other dates.
    QCOMPARE(playlists[0], (BackupPlaylist{"p1", "Mix", 100, {"b", "c", "d", "a"}}));
    QCOMPARE(playlists[1], (BackupPlaylist{"p3", "Nothing in it", 0, {}}));
  }

  void onlyListensAreReadFromStats() {
    QTemporaryDir dir;
    const QString path = phoneLibrary(dir, [](RawRealm& f) {
      f.insert("Music", "m", song("/songs/a.mp3", "a"));
      // This row passes every filter. The rows below are copies of it with one thing changed, so
      // each shows that its own change is enough to be left out.
      const QVariantMap play{{"trackId", "m"},
                             {"createdDateTime", 50.0},
                             {"startTime", 1.5f},
                             {"endTime", 4.5f},
                             {"playedTime", 3.0f}};
      f.insert("Stats", "kept", play);
      QVariantMap imported = play;
      imported.insert("isImported", true);
      f.insert("Stats", "imported", imported);
      QVariantMap deleted = play;
      deleted.insert("isdeleted", true);
      f.insert("Stats", "deleted", deleted);
      QVariantMap unplayed = play;
      // The same map is used for two rows: first with a played time of 0, then with -1.
      unplayed.insert("playedTime", 0.0f);
      f.insert("Stats", "unplayed", unplayed);
      unplayed.insert("playedTime", -1.0f);
      f.insert("Stats", "negative", unplayed);
      QVariantMap noTrack = play;
      noTrack.insert("trackId", "");
      f.insert("Stats", "no-track", noTrack);
    });
    QCOMPARE(readIosLibrary(path).plays, (QList<BackupPlay>{{"kept", "m", 50, 1.5, 4.5, 3.0}}));
  }

  void aLibraryWithOnlyMusicReadsWithoutTheOtherTables() {
    const std::vector<RawTable> onlyMusic = {
        {"Music", {{"id", RLM_PROPERTY_TYPE_STRING}, {"url", RLM_PROPERTY_TYPE_STRING}}}};
    QTemporaryDir dir;
    const QString path = dir.filePath("default.realm");
    {
      // The file also carries schema version 3 where the other fixtures made here have 7, so
      // reading must not insist on the number.
      RawRealm f(path, false, &onlyMusic, 3);
      f.beginWrite();
      f.insert("Music", "m", {{"url", "/songs/x.mp3"}});
      f.commit();
    }
    const BackupContents c = readIosLibrary(path);
    QCOMPARE(c.tracks, QList<BackupTrack>{bareTrack("m", "x.mp3")});
    QVERIFY(c.playlists.isEmpty() && c.plays.isEmpty() && c.events.isEmpty());
  }
};

QTEST_GUILESS_MAIN(IosLibraryReaderTest)
#include "ios_library_reader_test.moc"
