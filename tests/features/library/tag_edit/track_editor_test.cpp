// The track editor against a real library, song folder and artwork store: its checks and refusals,
// what it writes into the record, the queue and the file, and every way the file is left alone.

#include <sys/stat.h>

#include <QJsonArray>
#include <QSemaphore>
#include <QtTest>

#include "core/l10n/tr.h"
#include "core/tags/read_tags.h"
#include "features/library/tag_edit/id3_tag.h"
#include "id3_fixtures.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"
#include "track_editor_rig.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Describes an ID3v2.3 tag for tagMp3: the keys of `texts` are frame ids and the values their
// texts, so {{"TIT2", "Old"}} gives a tag with just a title.
QJsonObject v3Texts(const QJsonObject& texts) { return {{"version", 3}, {"encoding", 0}, {"texts", texts}}; }

// Turns a save into a text that can be compared: the message of the TrackEditException, or a null
// string when the save goes through. Another kind of failure, such as a DbError, is not caught
// here and fails the test instead of passing for a refusal.
QString refusalOf(TrackEditorRig& rig, const QString& id, const TrackEdit& edit) {
  try {
    rig.save(id, edit);
  } catch (const TrackEditException& e) {
    return e.message();
  }
  return {};
}

// Permission bits alone: st_mode also carries the file type, which the mask takes off, so a
// regular file with 0100640 gives 0640.
mode_t modeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}

/// The frames of the tag with `id`, as they stand.
QList<Id3Frame> framesOf(const Id3Tag& tag, const char* id) {
  QList<Id3Frame> frames;
  for (const Id3Frame& frame : tag.frames())
    if (frame.id == id) frames << frame;
  return frames;
}

// The new file is built under a dot name beside the song (".a.mp3.qlm-edit.tmp" for "a.mp3"), so
// an empty list means that a save left nothing behind. QDir::Hidden is needed to see such names at
// all, and QDir::System adds links whose target does not exist.
QStringList hiddenFiles(const QString& dir) {
  return QDir(dir).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// File work that waits at its start until the test lets it go on.
struct HeldWrites {
  // `started` counts the writes that have begun and `release` holds the permits to go on, one for
  // each write. Permits are kept until they are taken, so they may be given before a write asks
  // for one.
  QSemaphore started, release;
  TagWriter writer() {
    // The lambda keeps `this`, so a HeldWrites has to outlive the editor that uses it: the tests
    // declare it before the rig, which is then destroyed first.
    return [this](const TagWrite& order, const TagWriteObserver& observe) {
      started.release();
      // Blocks the thread that runs the file work. The test can only go on to release it because
      // that is not the test's own thread.
      release.acquire();
      // The real work follows the wait, so a held save still rewrites the file and only its timing
      // is under the test's control.
      return writeTags(order, observe);
    };
  }
};

}  // namespace

// Every test that touches a library builds its own rig, so records, queue, journal and song folder
// start fresh for each data row. Only the fixture folder with the bare MP3 is shared by the tests.
class TrackEditorTest : public QObject {
  Q_OBJECT
  QTemporaryDir fixtures;
  // An MP3 without a tag, made once before the first test. Tests work on copies from song() and
  // leave this one as it is.
  QString bare;

  /// A tagged copy of the bare MP3 in the rig's song folder.
  QString song(TrackEditorRig& rig, const QString& name, const QJsonObject& tags = {}) {
    const QString path = rig.songPath(name);
    // QFile::copy does not overwrite, so song() has to come before addSong() for the same name. In
    // the other order addSong() would already have put bytes that are no audio there, and the copy
    // would not take place.
    QFile::copy(bare, path);
    // QVERIFY returns without a value and cannot be used in a function that returns a path, so a
    // fixture that fails to build ends the whole run.
    if (!tags.isEmpty() && !tagMp3(path, tags)) qFatal("cannot tag the fixture");
    return path;
  }

 private slots:
  void initTestCase() { bare = makeBareMp3(fixtures.path(), "bare.mp3"); }

  // `current` is the number in the record, with 0 for none. It decides whether an emptied number
  // is an error: with 5 stored, "", "0" or "abc" would lose a value and is refused, while with 0
  // stored there is nothing to lose.
  void refusesBadEditsAndChangesNothing_data() {
    QTest::addColumn<qint64>("current");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank title") << qint64(0) << "  "
                                 << "1"
                                 << "Enter title first.";
    // One digit over the limit; the ten digits of 9999999999 are accepted in a later test.
    QTest::newRow("eleven digits") << qint64(0) << "T"
                                   << "12345678901"
                                   << "Track number cannot exceed 10 digit.";
    QTest::newRow("number emptied") << qint64(5) << "T"
                                    << " "
                                    << "Track number cannot be empty.";
    QTest::newRow("number zero") << qint64(5) << "T"
                                 << "0"
                                 << "Track number cannot be empty.";
    // Text that does not read as a number is handled like an emptied field and gives the same
    // message.
    QTest::newRow("not a number") << qint64(5) << "T"
                                  << "abc"
                                  << "Track number cannot be empty.";
  }
  void refusesBadEditsAndChangesNothing() {
    QFETCH(qint64, current);
    QFETCH(QString, title);
    QFETCH(QString, number);
    QFETCH(QString, message);
    TrackEditorRig rig;
    const QByteArray before = fileBytes(song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}})));
    const Track track = rig.addSong("a", "a.mp3", "Old", "Artist", "Album", current);
    TrackEdit edit = rig.sameAs("a");
    edit.title = title;
    edit.trackNumber = number;
    // A valid change next to the bad one: if fields were stored one by one before all checks are
    // done, the comparison of the whole record below would show it.
    edit.artist = "Changed";
    QCOMPARE(refusalOf(rig, "a", edit), qlm::tr(message));
    QCOMPARE(rig.track("a"), track);
    QCOMPARE(fileBytes(rig.songPath("a.mp3")), before);
  }

  void aTrackThatIsGoneIsRefused() {
    TrackEditorRig rig;
    QCOMPARE(refusalOf(rig, "nope", TrackEdit{.title = "T"}),
             qlm::tr("This track is no longer in the library."));
  }

  // The record "other" holds number 3 in `otherAlbum` and "own" is the track being edited, with
  // number 5. A clash needs the same number, album and artist at once, judged by the values after
  // the edit and not by those stored before it.
  void repeatedNumbersAreRefusedWithinOneAlbumOfOneArtist_data() {
    QTest::addColumn<QString>("otherAlbum");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same album and artist") << "Album"
                                           << "Album"
                                           << "Artist"
                                           << "3" << true;
    QTest::newRow("same album, another artist") << "Album"
                                                << "Album"
                                                << "Someone else"
                                                << "3" << false;
    QTest::newRow("another album") << "Album"
                                   << "Other"
                                   << "Artist"
                                   << "3" << false;
    // "other" has number 3, the same artist and the same album text here, and the save is still
    // allowed: "Unknown" says that the album is not known, so two such tracks need not belong
    // together.
    QTest::newRow("placeholder album") << "Unknown"
                                       << "Unknown"
                                       << "Artist"
                                       << "3" << false;
    // The record "also" already has number 5 in this album by this artist. Such a clash from
    // before is not held against a track that keeps its own number, or it could not be saved
    // without renumbering.
    QTest::newRow("its own number") << "Album"
                                    << "Album"
                                    << "Artist"
                                    << "5" << false;
    QTest::newRow("a free number") << "Album"
                                   << "Album"
                                   << "Artist"
                                   << "4" << false;
  }
  void repeatedNumbersAreRefusedWithinOneAlbumOfOneArtist() {
    QFETCH(QString, otherAlbum);
    QFETCH(QString, album);
    QFETCH(QString, artist);
    QFETCH(QString, number);
    QFETCH(bool, refused);
    TrackEditorRig rig;
    rig.addSong("other", "other.flac", "Other", "Artist", otherAlbum, 3);
    rig.addSong("own", "own.flac", "Own", "Artist", otherAlbum, 5);
    rig.addSong("also", "also.flac", "Also", "Artist", "Album", 5);  // shares the own number
    TrackEdit edit = rig.sameAs("own");
    edit.album = album;
    edit.artist = artist;
    edit.trackNumber = number;
    QCOMPARE(refusalOf(rig, "own", edit), refused ? qlm::tr("Track number already exists.") : QString());
  }

  // Both edits ask for number 7, which is free when the saves are started. The second must be
  // checked only after the first has stored its record; if both were checked at the start, both
  // would pass and the album would have number 7 twice.
  void savesAreCheckedOneAfterAnother() {
    TrackEditorRig rig;
    rig.addSong("a", "a.flac", "A", "Artist", "Album", 1);
    rig.addSong("b", "b.flac", "B", "Artist", "Album", 2);
    TrackEdit first = rig.sameAs("a"), second = rig.sameAs("b");
    first.trackNumber = second.trackNumber = "7";
    qlm::Task<TrackEditOutcome> a = rig.editor().save("a", first);
    qlm::Task<TrackEditOutcome> b = rig.editor().save("b", second);
    QCOMPARE(runTask(std::move(a)), TrackEditOutcome::savedToLibraryOnly);
    QVERIFY_THROWS_EXCEPTION(TrackEditException, runTask(std::move(b)));
    QCOMPARE(rig.track("b").trackNumber, 2);
  }

  // Typed text is normalised before it is compared with the record: blanks around the title are
  // dropped and "004" is read as 4.
  void nothingDifferentIsUnchanged_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::newRow("as it is") << "Title"
                              << "4";
    QTest::newRow("blanks around the title") << "  Title \t"
                                             << "4";
    QTest::newRow("leading zero") << "Title"
                                  << "004";
  }
  void nothingDifferentIsUnchanged() {
    QFETCH(QString, title);
    QFETCH(QString, number);
    TrackEditorRig rig;
    // The file has only a title, while the record also has an artist, an album and a number. The
    // result "unchanged" is therefore judged against the record, and the save does not use the
    // chance to bring the file up to it.
    const QByteArray before = fileBytes(song(rig, "a.mp3", v3Texts({{"TIT2", "Title"}})));
    rig.addSong("a", "a.mp3", "Title", "Artist", "Album", 4);
    TrackEdit edit = rig.sameAs("a");
    edit.title = title;
    edit.trackNumber = number;
    QCOMPARE(rig.save("a", edit), TrackEditOutcome::unchanged);
    QCOMPARE(fileBytes(rig.songPath("a.mp3")), before);
  }

  void emptiedFieldsKeepTheirValuesAndNumbersStay_data() {
    QTest::addColumn<qint64>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("no number, empty field") << qint64(0) << "" << qint64(0);
    QTest::newRow("no number, zero") << qint64(0) << "0" << qint64(0);
    // Ten digits exceed 32 bits (4294967295 at most), so this row also shows that the number stays
    // 64 bits wide from the field to the record and the frame.
    QTest::newRow("ten digits") << qint64(2) << "9999999999" << qint64(9999999999);
  }
  void emptiedFieldsKeepTheirValuesAndNumbersStay() {
    QFETCH(qint64, current);
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    TrackEditorRig rig;
    song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}, {"TPE1", "Artist"}, {"TRCK", "2"}}));
    rig.addSong("a", "a.mp3", "Old", "Artist", "Album", current);
    // An empty or blank artist, album or genre means "keep the stored value", not "clear it". Only
    // the title really changes here, and in the last row the number.
    QCOMPARE(
        rig.save("a",
                 TrackEdit{.title = "New", .artist = " ", .album = "", .genre = "", .trackNumber = typed}),
        TrackEditOutcome::savedToFile);
    const Track t = rig.track("a");
    QCOMPARE(t.artist, QString("Artist"));
    QCOMPARE(t.album, QString("Album"));
    QCOMPARE(t.genre, QString("Genre"));
    QCOMPARE(t.trackNumber, stored);
    const std::optional<Id3Tag> tag = Id3Tag::read(rig.songPath("a.mp3"));
    // Without a number in the record the save leaves the TRCK frame alone, so the "2" that the
    // file brought along stays even though the record says 0.
    QCOMPARE(tag->text("TRCK"), stored > 0 ? QString::number(stored) : QString("2"));
  }

  void aSavedFileUpdatesTheRecordAndTheQueue() {
    TrackEditorRig rig;
    // The "/9" is the album's track count, which the editor has no field for. It has to survive a
    // change of the number: "1/9" becomes "2/9".
    const QString path =
        song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}, {"TPE1", "Old artist"}, {"TRCK", "1/9"}}));
    rig.addSong("a", "a.mp3", "Old", "Old artist", "Old album", 1);
    rig.addSong("b", "b.flac", "Other");
    // The queue is shuffled, so it holds the tracks in two orders, and the edited track is in
    // both.
    rig.queue().setQueue({queueItemFromTrack(rig.track("b")), queueItemFromTrack(rig.track("a"))}, true, 1);
    const QByteArray cover = coverImage(Qt::blue);
    const TrackEditOutcome outcome = rig.save("a", TrackEdit{.title = "New Title",
                                                             .artist = "New Artist",
                                                             .album = "New Album",
                                                             .genre = "Ambient",
                                                             .trackNumber = "2",
                                                             .artwork = ArtworkEdit{cover, "image/png"}});
    QCOMPARE(outcome, TrackEditOutcome::savedToFile);

    const Track t = rig.track("a");
    QCOMPARE(t.title, QString("New Title"));
    QCOMPARE(t.genre, QString("Ambient"));
    QCOMPARE(t.trackNumber, 2);
    // The search text is built anew from title, artist and album in lower case; the genre is not
    // part of it.
    QCOMPARE(t.searchText, QString("new title new artist new album"));
    QCOMPARE(t.artworkId, ArtworkStore::idOf(cover));
    // Size and time are taken from the file after it was replaced. Stored values of the old file
    // would no longer describe what is on disk.
    QCOMPARE(t.sizeBytes, QFileInfo(path).size());
    QCOMPARE(t.modifiedAt, QFileInfo(path).lastModified().toSecsSinceEpoch());
    // Queue items carry their own title, artist, album and cover, so both orders must be updated.
    // If only the current one were, the old texts would come back when shuffle is turned off.
    for (const QList<QueueItem>& items : {rig.queue().state().items, rig.queue().unshuffledOrder()}) {
      const auto item =
          std::find_if(items.begin(), items.end(), [](const QueueItem& i) { return i.id() == "a"; });
      QCOMPARE(item->title(), QString("New Title"));
      QCOMPARE(item->artist(), QString("New Artist"));
      QCOMPARE(item->album(), QString("New Album"));
      QCOMPARE(item->artworkId(), t.artworkId);
    }
    const TagMetadata read = readTags(path, true);
    QCOMPARE(read.title, QString("New Title"));
    QCOMPARE(read.artist, QString("New Artist"));
    QCOMPARE(read.trackNumber, 2);
    QCOMPARE(read.pictures, QList<QByteArray>{cover});
    QCOMPARE(Id3Tag::read(path)->text("TRCK"), QString("2/9"));
    QVERIFY(hiddenFiles(rig.songsDir()).isEmpty());
    QVERIFY(!QFile::exists(rig.journalFile()));  // the save is complete
  }

  // The file is replaced, but the library refuses the record: the journal keeps the edit, and the
  // next start brings the record to the new file.
  void aRecordRefusedAfterTheFileWasReplacedIsFinishedAtTheNextStart() {
    TrackEditorRig rig;
    const QString path = song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}}));
    rig.addSong("a", "a.mp3", "Old");
    // The trigger makes every update of a Track row fail while reads still work. That lets the
    // save get as far as replacing the file and then fail at the record.
    rig.library.db->connection().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Track BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The database error reaches the caller as it is and is not turned into a "library only"
    // outcome: here the file has changed and the record has not.
    QVERIFY_THROWS_EXCEPTION(DbError, rig.save("a", TrackEdit{.title = "New"}));
    QCOMPARE(Id3Tag::read(path)->text("TIT2"), QString("New"));
    QCOMPARE(rig.track("a").title, QString("Old"));

    rig.library.db->connection().exec("DROP TRIGGER refuse");
    // A second journal object on the same path has only what is on disk to go by, as after a
    // restart.
    TagEditJournal journal(rig.journalFile());
    // One save was open and one is finished. The journal file goes away with it, so another start
    // has nothing to repeat.
    QCOMPARE(finishInterruptedTagSaves(journal, rig.tracks(), rig.container.read(trackFileResolverProvider)),
             1);
    QCOMPARE(rig.track("a").title, QString("New"));
    QCOMPARE(rig.track("a").sizeBytes, QFileInfo(path).size());
    QVERIFY(!QFile::exists(rig.journalFile()));
  }

  void filesThatCannotBeRewrittenSafelyGoToTheLibraryOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // empty: the bare MP3
    // The length is passed because the bytes contain NULs; from the plain literal QByteArray would
    // take only "fLaC".
    QTest::newRow("FLAC") << "a.flac" << QByteArray("fLaC\0\0\0\x22", 8);
    QTest::newRow("ID3v2.2") << "a.mp3"
                             << QByteArray("ID3\x02\0\0\0\0\0\x0BTT2\0\0\x05\0Song\xFF\xFB\x90\x64", 25);
    QTest::newRow("no tag, no MPEG sync") << "a.mp3" << QByteArray("RIFF....WAVEfmt ");
    QTest::newRow("a tag and no audio")
        << "a.mp3" << QByteArray("ID3\x03\0\0\0\0\0\x0BTIT2\0\0\0\x01\0\0x", 21);
  }
  void filesThatCannotBeRewrittenSafelyGoToTheLibraryOnly() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    TrackEditorRig rig;
    // Written before addSong(), which makes a file only when there is none, so the record is made
    // for exactly these bytes.
    if (!bytes.isEmpty()) writeBytes(rig.songPath(name), bytes);
    rig.addSong("a", name, "Old");
    QCOMPARE(rig.save("a", TrackEdit{.title = "New", .artwork = ArtworkEdit{"img", ""}}),
             TrackEditOutcome::savedToLibraryOnly);
    QCOMPARE(rig.track("a").title, QString("New"));
    QCOMPARE(rig.track("a").artworkId, ArtworkStore::idOf("img"));  // the record takes the cover anyway
    QCOMPARE(fileBytes(rig.songPath(name)), bytes);
    QVERIFY(hiddenFiles(rig.songsDir()).isEmpty());
  }

  // Deleted or moved since the list showed it: the record keeps what describes the file and shows it
  // missing, and the dialog says why nothing was saved.
  void aTrackWhoseFileIsGoneIsMarkedMissingAndKeepsItsValues_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("MP3") << "gone.mp3";
    // A FLAC that is there goes to the library only. This row shows that a missing file is noticed
    // before that path is taken, or the record would be changed for a file that is gone.
    QTest::newRow("FLAC") << "gone.flac";
  }
  void aTrackWhoseFileIsGoneIsMarkedMissingAndKeepsItsValues() {
    QFETCH(QString, name);
    TrackEditorRig rig;
    rig.addSong("a", name, "Old");
    // addSong() has made the file, so the record was right at first and the file vanishes
    // afterwards.
    QVERIFY(QFile::remove(rig.songPath(name)));
    rig.queue().setQueue({queueItemFromTrack(rig.track("a"))}, false, 0);
    const Track before = rig.track("a");
    QCOMPARE(refusalOf(rig, "a", TrackEdit{.title = "New", .artwork = ArtworkEdit{"img", ""}}),
             qlm::tr("The audio file of this track is gone, so the changes were not saved."));
    Track after = rig.track("a");
    QVERIFY(after.isMissing);
    // The mark is the one difference allowed. With it taken back, comparing whole records proves
    // that title, cover, size and all other compared fields were kept.
    after.isMissing = false;
    QCOMPARE(after, before);
    QCOMPARE(rig.queue().state().items.front().title(), QString("Old"));
    QVERIFY(hiddenFiles(rig.songsDir()).isEmpty());
  }

  void aFileWithoutAnyTagGetsAVersion3Tag() {
    TrackEditorRig rig;
    // Called without tags, song() leaves the bare copy, which has audio but no ID3 header. Audio
    // is what sets it apart from the untagged file in the test above that goes to the library
    // only.
    const QString path = song(rig, "bare.mp3");
    rig.addSong("a", "bare.mp3", "bare");
    QCOMPARE(rig.save("a", TrackEdit{.title = "Tagged", .trackNumber = "3"}), TrackEditOutcome::savedToFile);
    const std::optional<Id3Tag> tag = Id3Tag::read(path);
    QCOMPARE(tag->version(), 3);
    QCOMPARE(tag->text("TIT2"), QString("Tagged"));
    QCOMPARE(tag->text("TRCK"), QString("3"));
  }

  void aFailedCheckLeavesTheFileAndNoTemporaryFile() {
    TrackEditorRig rig;
    const QByteArray before = fileBytes(song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}})));
    rig.addSong("a", "a.mp3", "Old");
    // Readers stop a text at NUL: the new file cannot show this title, so it must not replace the old.
    QCOMPARE(rig.save("a", TrackEdit{.title = QString("Half") + QChar(0) + "title"}),
             TrackEditOutcome::savedToLibraryOnly);
    // The title did reach the record, as the outcome says; only the rewritten file was given up,
    // and the song stays byte for byte as it was.
    QCOMPARE(fileBytes(rig.songPath("a.mp3")), before);
    QVERIFY(hiddenFiles(rig.songsDir()).isEmpty());
  }

  // "Unknown" stands for a value that the file lacks or that could not be read: it never goes into
  // the file, and a blank frame counts as none (a band frame of NUL bytes is no band).
  void thePlaceholderIsNeverWrittenIntoAFile_data() {
    QTest::addColumn<QJsonObject>("tags");
    // Builds a tag with one raw frame of four NUL bytes: the first is the encoding byte of a text
    // frame, and the rest is text that reads as empty.
    const auto nulFrame = [](const char* id) {
      return QJsonObject{{"version", 3},
                         {"encoding", 0},
                         {"texts", QJsonObject{{"TIT2", "Old"}}},
                         {"raw_frames", QJsonArray{QJsonObject{{"id", id}, {"hex", "00000000"}}}}};
    };
    QTest::newRow("no artist, album or genre") << v3Texts({{"TIT2", "Old"}});
    // The file knows an album and a genre while the record says "Unknown" for the album. Writing
    // the record's value would replace "Kept" and "Rock" with a placeholder.
    QTest::newRow("values the library did not take")
        << v3Texts({{"TIT2", "Old"}, {"TALB", "Kept"}, {"TCON", "Rock"}});
    QTest::newRow("an artist frame of NUL bytes") << nulFrame("TPE1");
    QTest::newRow("a band frame of NUL bytes") << nulFrame("TPE2");
  }
  void thePlaceholderIsNeverWrittenIntoAFile() {
    QFETCH(QJsonObject, tags);
    TrackEditorRig rig;
    const QString path = song(rig, "a.mp3", tags);
    rig.addSong("a", "a.mp3", "Old", "Unknown", "Unknown");
    const std::optional<Id3Tag> before = Id3Tag::read(path);
    QVERIFY(before);
    TrackEdit edit = rig.sameAs("a");
    edit.title = "New";
    // The record holds a real genre, so this is a change to the placeholder and not just a kept
    // value. The file's TCON frame must stay even then.
    edit.genre = "Unknown";
    QCOMPARE(rig.save("a", edit), TrackEditOutcome::savedToFile);
    const std::optional<Id3Tag> after = Id3Tag::read(path);
    QCOMPARE(after->text("TIT2"), QString("New"));
    // Whole frames are compared, not their texts: a blank frame must be neither filled nor
    // dropped, and a frame that was absent gives two empty lists.
    for (const char* id : {"TPE1", "TPE2", "TALB", "TCON"})
      QCOMPARE(framesOf(*after, id), framesOf(*before, id));
    QCOMPARE(readTags(path).artist, std::nullopt);
  }

  // Several artists in one frame show as one text; an edit that keeps that text keeps the list.
  void aListOfArtistsStaysAListWhileTheArtistIsKept() {
    TrackEditorRig rig;
    const QString path =
        song(rig, "a.mp3",
             {{"version", 4}, {"texts", QJsonObject{{"TIT2", "Old"}, {"TPE1", QJsonArray{"Ana", "Ben"}}}}});
    QCOMPARE(readTags(path).artist, QString("Ana, Ben"));
    rig.addSong("a", "a.mp3", "Old", "Ana, Ben");
    TrackEdit edit = rig.sameAs("a");
    edit.title = "New";
    QCOMPARE(rig.save("a", edit), TrackEditOutcome::savedToFile);
    // The probe gives the values of the frame one by one. readTags would show "Ana, Ben" for the
    // list and for a single joined text alike, and so hide the loss of the list.
    QCOMPARE(mutagenProbe(path).value("texts").toObject().value("TPE1").toArray(),
             (QJsonArray{"Ana", "Ben"}));

    edit.artist = "Cy";
    QCOMPARE(rig.save("a", edit), TrackEditOutcome::savedToFile);
    QCOMPARE(mutagenProbe(path).value("texts").toObject().value("TPE1").toArray(), QJsonArray{"Cy"});
  }

  void theBandFrameFollowsAnArtistEdit() {
    TrackEditorRig rig;
    const QString path = song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}, {"TPE1", "Lead"}, {"TPE2", "Band"}}));
    // The record shows the text of TPE2 as the artist. An edit that leaves it alone must not copy
    // "Band" over "Lead" in TPE1.
    rig.addSong("a", "a.mp3", "Old", "Band");
    TrackEdit edit = rig.sameAs("a");
    edit.title = "Only the title";
    QCOMPARE(rig.save("a", edit), TrackEditOutcome::savedToFile);
    QCOMPARE(Id3Tag::read(path)->text("TPE1"), QString("Lead"));  // the lead performer is not lost
    QCOMPARE(Id3Tag::read(path)->text("TPE2"), QString("Band"));

    edit.artist = "Typed artist";
    QCOMPARE(rig.save("a", edit), TrackEditOutcome::savedToFile);
    QCOMPARE(readTags(path).artist, QString("Typed artist"));
    QCOMPARE(Id3Tag::read(path)->text("TPE1"), QString("Typed artist"));
    // Both frames take a typed artist. With only TPE1 changed, a reader that prefers TPE2 would go
    // on showing "Band".
    QCOMPARE(Id3Tag::read(path)->text("TPE2"), QString("Typed artist"));
  }

  // The song is replaced by a newly made file, which does not inherit the old bits. 0600 shows
  // whether they were widened, and 0664 whether a umask was applied: 022 would turn it into 0644.
  void aRewrittenFileKeepsItsPermissionBits_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0664") << 0664;
  }
  void aRewrittenFileKeepsItsPermissionBits() {
    QFETCH(int, mode);
    TrackEditorRig rig;
    const QString path = song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}}));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    rig.addSong("a", "a.mp3", "Old");
    QCOMPARE(rig.save("a", TrackEdit{.title = "New"}), TrackEditOutcome::savedToFile);
    QCOMPARE(int(modeOf(path)), mode);
  }

  void aLeftoverTemporaryFileIsNeverWrittenThrough() {
    TrackEditorRig rig;
    const QString path = song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}}));
    const QString victim = fixtures.filePath("victim.txt");
    writeBytes(victim, "keep me");
    // The link has the very name that the save uses for its temporary file. Opening that name for
    // writing as it stands would follow the link and overwrite the victim.
    QVERIFY(QFile::link(victim, rig.songPath(".a.mp3.qlm-edit.tmp")));
    rig.addSong("a", "a.mp3", "Old");
    QCOMPARE(rig.save("a", TrackEdit{.title = "New"}), TrackEditOutcome::savedToFile);
    QCOMPARE(fileBytes(victim), QByteArray("keep me"));
    QVERIFY(hiddenFiles(rig.songsDir()).isEmpty());
    QCOMPARE(Id3Tag::read(path)->text("TIT2"), QString("New"));
  }

  // A save must store the edited fields into the record as it is after the file work. Writing back
  // a whole Track that was read before would reset the play count to 0 and drop the favourite.
  void aListenCountedDuringTheWriteIsKept() {
    HeldWrites held;
    TrackEditorRig rig(held.writer());
    song(rig, "a.mp3", v3Texts({{"TIT2", "Old"}}));
    rig.addSong("a", "a.mp3", "Old");
    qlm::Task<TrackEditOutcome> saving = rig.editor().save("a", TrackEdit{.title = "New"});
    // From here on the save is in the middle of its file work and stays there until the release,
    // so both changes below fall inside the write.
    QVERIFY(held.started.tryAcquire(1, 5000));
    rig.tracks().recordPlay("a", 42);
    rig.tracks().toggleFavorite("a");
    held.release.release();
    QCOMPARE(runTask(std::move(saving)), TrackEditOutcome::savedToFile);
    QCOMPARE(rig.track("a").playCount, 1);
    QVERIFY(rig.track("a").isFavorite);
    QCOMPARE(rig.track("a").title, QString("New"));
  }

  // What the exit waits for: the save whose file is being written and the one queued behind it
  // have both written their records once finishSaves completes.
  void finishingTheSavesWaitsForEveryRecord() {
    HeldWrites held;
    TrackEditorRig rig(held.writer());
    song(rig, "a.mp3", v3Texts({{"TIT2", "Old A"}}));
    song(rig, "b.mp3", v3Texts({{"TIT2", "Old B"}}));
    rig.addSong("a", "a.mp3", "Old A");
    rig.addSong("b", "b.mp3", "Old B");
    qlm::Task<TrackEditOutcome> first = rig.editor().save("a", TrackEdit{.title = "New A"});
    qlm::Task<TrackEditOutcome> second = rig.editor().save("b", TrackEdit{.title = "New B"});
    QVERIFY(held.started.tryAcquire(1, 5000));
    bool finished = false;
    // The lambda is a temporary that is gone once this statement ends, while its coroutine is
    // still suspended. Captures would dangle then; parameters are kept in the coroutine's frame,
    // and the editor and the flag they refer to outlive it.
    auto finishing = [](TrackEditor& editor, bool& flag) -> qlm::Task<> {
      co_await editor.finishSaves();
      flag = true;
    }(rig.editor(), finished);
    // Runs the event loop for a moment, so that a finishSaves() that did not wait would have the
    // chance to set the flag.
    QTest::qWait(20);
    QVERIFY(!finished);
    // One permit for each of the two writes. The second save may not have reached its write yet
    // and finds its permit waiting.
    held.release.release(2);
    QTRY_VERIFY(finished);
    QCOMPARE(rig.track("a").title, QString("New A"));
    QCOMPARE(rig.track("b").title, QString("New B"));
    QCOMPARE(rig.track("b").sizeBytes, QFileInfo(rig.songPath("b.mp3")).size());
    // The two saves are awaited only after the records were checked. Awaited earlier, they would
    // have completed the records themselves and the test would say nothing about finishSaves().
    QCOMPARE(runTask(std::move(first)), TrackEditOutcome::savedToFile);
    QCOMPARE(runTask(std::move(second)), TrackEditOutcome::savedToFile);
  }
};

QTEST_GUILESS_MAIN(TrackEditorTest)
#include "track_editor_test.moc"
