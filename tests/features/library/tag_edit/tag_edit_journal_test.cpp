// The start's recovery of tag saves cut off between replacing the file and writing the record: it
// brings the record to the file only when the song is the checked new file the save noted, and
// the journal goes in every case.

#include <QtTest>

#include "core/db/track_repository.h"
#include "features/library/tag_edit/tag_edit_journal.h"
#include "support/file_bytes.h"
#include "support/library_fixture.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// The edit that the tests note in the journal. Its title, track number and search text differ from
// those of the "Old" track, so the checks can tell a record that took the edit from one left
// alone.
const TrackTagEdit kChange{.title = "New",
                           .artist = "New artist",
                           .album = "New album",
                           .genre = "Jazz",
                           .trackNumber = 4,
                           .artworkId = "",
                           .searchText = "new new artist new album"};

}  // namespace

class TagEditJournalTest : public QObject {
  Q_OBJECT
 private slots:
  // The text in "after" picks what happens to the files or the record between the note and the
  // recovery. Just the first row expects the record to change.
  void theRecordFollowsOnlyTheNotedNewFile_data() {
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("applied");
    QTest::newRow("the new file took the song's name") << "replaced" << true;
    QTest::newRow("the old file stayed") << "notReplaced" << false;
    QTest::newRow("the new file was changed since") << "changedSince" << false;
    QTest::newRow("the song is gone") << "gone" << false;
    QTest::newRow("the track was deleted since") << "trackDeleted" << false;
  }
  void theRecordFollowsOnlyTheNotedNewFile() {
    QFETCH(QString, after);
    QFETCH(bool, applied);
    TempLibrary library;
    const QString songs = library.dir.filePath("songs");
    QDir().mkpath(songs);
    const QString song = songs + "/a.mp3";
    const QString temp = songs + "/.a.mp3.qlm-edit.tmp";
    writeBytes(song, "the old song");
    Track track = givenTrack("a", "Old");
    track.filePath = "/songs/a.mp3";
    // "the old song" is 12 bytes long, so the record starts out matching the old file. The size
    // check at the end relies on this number when nothing is applied.
    track.sizeBytes = 12;
    addTrack(*library.db, track);
    TrackRepository tracks(*library.db);

    writeBytes(temp, "the new song, a little longer");
    TagEditJournal journal(TagEditJournal::pathBeside(library.db->connection().path()));
    // The identity is taken while the new file still has its temporary name, so it has to hold
    // after the rename to a.mp3. Noting it after the rename would not show that, and the
    // "notReplaced" row never has a new file under that name.
    journal.note(PendingTagEdit{
        .trackId = "a", .filePath = "/songs/a.mp3", .newFile = *FileIdentity::of(temp), .change = kChange});
    QCOMPARE(journal.pending().size(), 1);
    // With the temporary file removed and no rename, a.mp3 is still the old song, which does not
    // match the noted identity.
    if (after == "notReplaced") QVERIFY(QFile::remove(temp));
    // QFile::rename does not overwrite an existing file, so the old song has to move aside first;
    // the second rename runs only if the first succeeded.
    if (after != "notReplaced") QVERIFY(QFile::rename(song, songs + "/old") && QFile::rename(temp, song));
    // This has to follow the rename, so that a.mp3 exists but holds 25 bytes of other text instead
    // of the 29 that were noted.
    if (after == "changedSince") writeBytes(song, "rewritten by someone else");
    if (after == "gone") QVERIFY(QFile::remove(song));
    if (after == "trackDeleted") tracks.deleteTracks({"a"});

    // The resolver puts the library folder before the stored path, so "/songs/a.mp3" leads to the
    // same file as the variable song.
    const int finished = finishInterruptedTagSaves(
        journal, tracks, [&](const QString& stored) { return library.dir.path() + stored; });
    QCOMPARE(finished, applied ? 1 : 0);
    QVERIFY(!QFile::exists(journal.path()));
    // The track is gone in this row, so there is no record to dereference below.
    if (after == "trackDeleted") return;
    const Track now = *tracks.byId("a");
    QCOMPARE(now.title, applied ? kChange.title : QString("Old"));
    QCOMPARE(now.trackNumber, applied ? kChange.trackNumber : track.trackNumber);
    QCOMPARE(now.searchText, applied ? kChange.searchText : track.searchText);
    // An applied edit also refreshes the size from the file on disk: 29 bytes for the new song,
    // where the record said 12.
    QCOMPARE(now.sizeBytes, applied ? QFileInfo(song).size() : 12);
    if (applied) QCOMPARE(now.modifiedAt, QFileInfo(song).lastModified().toSecsSinceEpoch());
  }

  // One note per track, the latest; dropping the last note removes the journal.
  void aTrackHasOneNoteAndTheLastDropRemovesTheJournal() {
    TempLibrary library;
    TagEditJournal journal(TagEditJournal::pathBeside(library.db->connection().path()));
    TrackTagEdit second = kChange;
    second.title = "Newer";
    journal.note(
        PendingTagEdit{.trackId = "a", .filePath = "/songs/a.mp3", .newFile = {}, .change = kChange});
    journal.note(
        PendingTagEdit{.trackId = "b", .filePath = "/songs/b.mp3", .newFile = {}, .change = kChange});
    // The second note for "a" replaces the first and goes to the end: the list is then "b", "a",
    // with "a" carrying "Newer".
    journal.note(PendingTagEdit{.trackId = "a", .filePath = "/songs/a.mp3", .newFile = {}, .change = second});
    QList<PendingTagEdit> notes = journal.pending();
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.last().trackId, QString("a"));
    QCOMPARE(notes.last().change.title, QString("Newer"));
    journal.drop("a");
    journal.drop("c");  // never noted
    QCOMPARE(journal.pending().size(), 1);
    journal.drop("b");
    QVERIFY(!QFile::exists(journal.path()));
  }

  // A journal that cannot be read changes no record and goes.
  void anUnreadableJournalChangesNothing() {
    TempLibrary library;
    addTrack(*library.db, givenTrack("a", "Old"));
    TagEditJournal journal(TagEditJournal::pathBeside(library.db->connection().path()));
    // The outer brace is never closed, so this is not valid JSON, although the track id in it is
    // that of a real record.
    writeBytes(journal.path(), "{\"edits\": [{\"trackId\": \"a\", \"title\": 7}]");
    TrackRepository tracks(*library.db);
    // The expected warning has to be registered before the call that logs it; the test fails if it
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
    QCOMPARE(finishInterruptedTagSaves(journal, tracks, [](const QString& s) { return s; }), 0);
    QCOMPARE(tracks.byId("a")->title, QString("Old"));
    QVERIFY(!QFile::exists(journal.path()));
  }
};

QTEST_GUILESS_MAIN(TagEditJournalTest)
#include "tag_edit_journal_test.moc"
