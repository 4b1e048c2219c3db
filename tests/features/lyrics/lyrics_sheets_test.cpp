// The rules of the three lyrics sheets, driven as the sheets drive them: the edit dialog (save,
// blank saves, questions, import with its encodings and limits), the search-details dialog and
// the version picker, and how every sheet closes when the track changes.

#include <QSignalSpy>
#include <QtTest>

#include "core/utils/guarded.h"
#include "features/lyrics/lyrics_edit_session.h"
#include "features/lyrics/lyrics_file_picker.h"
#include "features/lyrics/lyrics_search_session.h"
#include "features/lyrics/lyrics_version_session.h"
#include "lyrics_rig.h"
#include "support/run_task.h"

using namespace qlm;
using test::FakeAnswer;
using test::lyricsItem;
using test::LyricsRig;
using test::runTask;

namespace {

// Stands in for the file dialog: an empty `file` is a cancelled choice, and a test may set it at
// any moment before the import asks.
class FakePicker : public LyricsFilePicker {
 public:
  std::optional<QString> file;
  Task<std::optional<QString>> pickLyricsFile() override { co_return file; }
};

// Has no blanks at either end, so the service's trimming gives back exactly this text.
const QString kSynced = "[00:01.00]first line\n[00:03.00]second line";

/// Awaits a sheet's work as the background runner does, noting whether it ended as its sheet went.
Task<> awaitNotingOwnerGone(Task<> work, bool& ownerGone) {
  // Only OwnerGone is caught; another exception leaves through the task, so it can't pass for a
  // sheet that went away.
  try {
    co_await std::move(work);
  } catch (const OwnerGone&) {
    ownerGone = true;
  }
}

// Starts on track "a", whose lyrics come from its file tags and not from the store. recordOf("a")
// is therefore empty until a sheet writes something, which lets the tests check that nothing was
// saved.
struct SheetRig : LyricsRig {
  SheetRig() {
    tags["/disk/a.mp3"] = kSynced;
    play({lyricsItem("a"), lyricsItem("b")}, 0);
    settle();
    container.override<LyricsFilePicker>(lyricsFilePickerProvider, picker);
  }
  /// A sheet session started as QML starts it.
  template <class Session>
  std::unique_ptr<Session> open(const QString& initialText = {}) {
    // The session is built first and given its initial text afterwards, in the order in which QML
    // sets a property; the events then run so that work queued at the start can begin.
    auto session = std::make_unique<Session>(container);
    if constexpr (std::is_same_v<Session, LyricsEditSession>) session->setInitialText(initialText);
    QCoreApplication::processEvents();
    return session;
  }
  // The file is closed, and so flushed, when `file` goes out of scope; the returned path can be
  // read at once.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  }
  std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
};

}  // namespace

class LyricsSheetsTest : public QObject {
  Q_OBJECT

 private slots:
  void editingSavesTheTextAsTyped() {
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>(kSynced);
    QCOMPARE(edit->title(), QString("Edit Lyrics"));
    QVERIFY(edit->hadLyrics() && !edit->changed());
    QSignalSpy closed(edit.get(), &LyricsSheetSession::closeRequested);
    edit->setText(kSynced + " ");  // one added blank is a change
    QVERIFY(edit->changed());
    // saving() is the awaitable form of save(). It can be awaited here because no question opens;
    // with one open, runTask would wait for an answer that nobody gives.
    runTask(edit->saving());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(rig.recordOf("a")->text, std::optional(kSynced));  // the service trims
  }

  // The text area shows the initial text and writes the typed one on every key: a key that
  // notified the initial text would put that text back into the area, and the key would be lost.
  void eachKeyNotifiesOnlyWhatItChanges_data() {
    QTest::addColumn<QString>("initialText");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("notices");  // per key: the properties notified, sorted
    // From an empty start, "h" changes the text and makes `changed` true, "he" changes only the
    // text, and the last key, back to empty, turns `changed` false again.
    QTest::newRow("adding") << QString() << QStringList{"h", "he", "h", ""}
                            << QStringList{"changed text", "text", "text", "changed text"};
    // The second key restores the initial text, so `changed` flips back; the third repeats the
    // same text and must notify nothing.
    QTest::newRow("editing") << QString("words") << QStringList{"words!", "words", "words"}
                             << QStringList{"changed text", "changed text", ""};
  }
  void eachKeyNotifiesOnlyWhatItChanges() {
    QFETCH(QString, initialText);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, notices);
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>(initialText);
    const QStringList watched{"initialText", "title", "hadLyrics", "text", "changed"};
    for (qsizetype i = 0; i < keys.size(); ++i) {
      // New spies for each key, so that a notification from an earlier key isn't counted again.
      std::vector<std::unique_ptr<QSignalSpy>> spies;
      for (const QString& name : watched) {
        const QMetaObject* meta = edit->metaObject();
        // The signal is looked up through the property, as a QML binding does. If two properties
        // shared one notify signal, both names would be listed and the comparison would fail.
        spies.push_back(std::make_unique<QSignalSpy>(
            edit.get(), meta->property(meta->indexOfProperty(qPrintable(name))).notifySignal()));
      }
      edit->setText(keys[i]);
      QStringList notified;
      for (size_t p = 0; p < spies.size(); ++p)
        if (!spies[p]->isEmpty()) notified << watched[p];
      // `watched` has "text" before "changed", while the expected lists are alphabetical.
      notified.sort();
      QCOMPARE(notified.join(' '), notices[i]);
      QCOMPARE(edit->initialText(), initialText);
      QCOMPARE(edit->text(), keys[i]);
    }
  }

  void blankTextAsksBeforeRemovingAndNothingTypedStoresNothing() {
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>(kSynced);
    QSignalSpy closed(edit.get(), &LyricsSheetSession::closeRequested);
    edit->setText("");
    // save() is started without waiting, since it stays suspended until answer() is called; the
    // question is then polled for.
    edit->save();
    QTRY_COMPARE(edit->question().title, QString("Remove lyrics for this track?"));
    QCOMPARE(edit->question().confirm, QString("Remove Lyrics"));
    edit->answer(false);
    // Gives a save that wrongly went on after the refusal the chance to close the sheet or write a
    // record before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(closed.size(), 0);
    QVERIFY(!rig.recordOf("a"));
    edit->save();
    QTRY_VERIFY(edit->question().asked);
    edit->answer(true);
    QTRY_COMPARE(closed.size(), 1);
    // A confirmed removal leaves a record marked as dismissed; it doesn't leave the store empty.
    QVERIFY(rig.recordOf("a")->isDismissed);

    // Without initial text there is nothing to remove, so blank text closes the sheet with no
    // question, and the dismissed record from the first half stays as it was.
    auto add = rig.open<LyricsEditSession>();
    QCOMPARE(add->title(), QString("Add Lyrics"));
    QSignalSpy addClosed(add.get(), &LyricsSheetSession::closeRequested);
    add->setText("   \n ");
    runTask(add->saving());
    QCOMPARE(addClosed.size(), 1);
    QVERIFY(!add->question().asked);
    QVERIFY(rig.recordOf("a")->isDismissed);
  }

  void cancelAsksOnlyAfterChanges() {
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>("words");
    QSignalSpy closed(edit.get(), &LyricsSheetSession::closeRequested);
    edit->setText("other words");
    edit->cancel();
    QTRY_COMPARE(edit->question().cancel, QString("Keep Editing"));
    QCOMPARE(edit->question().title, QString("Discard changes?"));
    edit->answer(false);
    QCoreApplication::processEvents();
    QCOMPARE(closed.size(), 0);
    QCOMPARE(edit->text(), QString("other words"));
    // Typing the initial text again undoes the change, so cancelling() ends without a question and
    // can be awaited.
    edit->setText("words");
    runTask(edit->cancelling());
    QCOMPARE(closed.size(), 1);
  }

  // The window may drop the sheet while its question is open: whatever awaits the answer ends
  // then, rather than waiting for ever with all it holds, and nothing is removed.
  void aSheetThatGoesWhileAskingEndsWhatAwaitsTheAnswer_data() {
    QTest::addColumn<bool>("removing");
    QTest::newRow("removing") << true;
    QTest::newRow("discarding changes") << false;
  }
  void aSheetThatGoesWhileAskingEndsWhatAwaitsTheAnswer() {
    QFETCH(bool, removing);
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>(kSynced);
    edit->setText("typed");
    bool ownerGone = false;
    // The task is kept in a variable while it is suspended at the question, and `ownerGone` is
    // declared before it because the coroutine holds a reference to that flag.
    const Task<> asking = awaitNotingOwnerGone(removing ? edit->removing() : edit->cancelling(), ownerGone);
    QTRY_VERIFY(edit->question().asked);
    edit.reset();
    // Checked before any event is processed: destroying the session must itself resume the waiting
    // coroutine with OwnerGone.
    QVERIFY(ownerGone);
    QCoreApplication::processEvents();
    QVERIFY(!rig.recordOf("a"));
  }

  void aTrackChangeClosesTheSheetAndItsQuestionUnconfirmed() {
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>(kSynced);
    QSignalSpy closed(edit.get(), &LyricsSheetSession::closeRequested);
    edit->remove();
    QTRY_VERIFY(edit->question().asked);
    rig.queue.jumpTo(1);
    // No events run between the jump and these checks, so the sheet has to close and withdraw its
    // question within the queue's own change signal.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!edit->question().asked);
    // Lets the interrupted removal run on, if it were going to, before the store is checked.
    QCoreApplication::processEvents();
    QVERIFY(!rig.recordOf("a"));  // nothing was removed
    QVERIFY(!rig.recordOf("b"));

    auto search = rig.open<LyricsSearchSession>();
    auto versions = rig.open<LyricsVersionSession>();
    QSignalSpy searchClosed(search.get(), &LyricsSheetSession::closeRequested);
    QSignalSpy versionsClosed(versions.get(), &LyricsSheetSession::closeRequested);
    // An emptied queue leaves no current track, which must close the sheets just as a move to
    // another track does.
    rig.queue.clear();
    QCOMPARE(searchClosed.size(), 1);
    QCOMPARE(versionsClosed.size(), 1);
  }

  // Imported files are decoded whatever their encoding; larger files than 256 KiB are refused.
  void importReadsEncodingsAndLimits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    const QString accented = QString::fromUtf8("Café ça");
    // The byte order marks: FF FE announces little-endian and FE FF big-endian.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    // Each character is written as two bytes. "é" is U+00E9, so it becomes E9 00 in `le` and 00 E9
    // in `be`.
    for (QChar c : accented) {
      le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
      be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-8") << accented.toUtf8() << accented << true;
    QTest::newRow("utf-16 le") << le << accented << true;
    QTest::newRow("utf-16 be") << be << accented << true;
    QTest::newRow("utf-16 odd byte dropped") << (le + 'x') << accented << true;
    // Here "é" is the single byte E9 followed by a blank, which is not valid UTF-8, so the reader
    // must fall back to Latin-1.
    QTest::newRow("latin-1") << accented.toLatin1() << accented << true;
    // The limit is inclusive: 256 × 1024 = 262,144 bytes are still read, and 262,145 are refused.
    QTest::newRow("256 KiB") << QByteArray(262'144, 'a') << QString(262'144, 'a') << true;
    QTest::newRow("one byte more") << QByteArray(262'145, 'a') << QString() << false;
  }
  void importReadsEncodingsAndLimits() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>("typed");
    QSignalSpy replaced(edit.get(), &LyricsEditSession::textReplaced);
    rig.picker->file = rig.writeFile("song.lrc", bytes);
    runTask(edit->importing());
    if (readable) {
      QCOMPARE(edit->text(), text);
      QCOMPARE(replaced.size(), 1);
      QCOMPARE(edit->importError(), QString());
    } else {
      // A refused file leaves the typed text alone and reports only through importError.
      QCOMPARE(edit->text(), QString("typed"));
      QCOMPARE(edit->importError(), QString("This file could not be read."));
    }
    QVERIFY(!rig.recordOf("a"));  // nothing is saved by an import
  }

  void aCancelledOrVanishedImportChangesNothing() {
    SheetRig rig;
    auto edit = rig.open<LyricsEditSession>("typed");
    // The picker's `file` is still empty, so this is the cancelled case: neither the text nor the
    // error may change.
    runTask(edit->importing());
    QCOMPARE(edit->text(), QString("typed"));
    QCOMPARE(edit->importError(), QString());
    // The path is valid but no such file exists, as when a file is deleted after being chosen.
    rig.picker->file = rig.dir.filePath("gone.lrc");
    runTask(edit->importing());
    QCOMPARE(edit->importError(), QString("This file could not be read."));
    rig.picker->file = rig.writeFile("good.txt", "ok");
    runTask(edit->importing());
    QCOMPARE(edit->importError(), QString());  // a good import clears the error
  }

  void searchDetailsPrefillAndSearch() {
    SheetRig rig;
    auto search = rig.open<LyricsSearchSession>();
    // The title is polled for because the prefilled details may arrive after the session has
    // opened.
    QTRY_COMPARE(search->title(), QString("Song"));
    QCOMPARE(search->artist(), QString("Band"));
    QCOMPARE(search->fromFile(), QString("From the file: Song · Band"));
    QVERIFY(search->canSearch());
    // A title of blanks counts as no title, even though the artist is still filled in.
    search->setTitle("  ");
    QVERIFY(!search->canSearch());
    search->setTitle("Another");

    // No direct match: the versions show (the list is empty here) and the sheet stays.
    QSignalSpy closed(search.get(), &LyricsSheetSession::closeRequested);
    runTask(search->searchingNow());
    QVERIFY(search->searched() && !search->searching());
    QCOMPARE(closed.size(), 0);
    // The typed details are stored with the track even though the search found no direct match.
    QCOMPARE(rig.recordOf("a")->searchDetails,
             std::optional(LyricsSearchDetails{"Another", QString("Band")}));

    // A failure stays as the error text; a direct match closes the sheet.
    rig.server.answer(FakeAnswer::reset());
    rig.server.answer(FakeAnswer::reset());  // Qt tries a reset request once more
    runTask(search->searchingNow());
    QCOMPARE(search->errorText(), QString("No Internet"));
    QVERIFY(search->canSearch());
    // A single object is a direct match, unlike the array that lists versions. Its duration of 200
    // s equals the 200,000 ms that lyricsItem gives the track by default.
    rig.server.answer(
        FakeAnswer::json(200, R"({"id":3,"trackName":"Another","duration":200,"plainLyrics":"la"})"));
    runTask(search->searchingNow());
    QCOMPARE(closed.size(), 1);
    QVERIFY(rig.panelAs<LyricsShowing>());
  }

  void theVersionPickerLoadsTheVersionsAndStoresTheChosenOne() {
    SheetRig rig;
    const QByteArray list =
        R"([{"id":7,"trackName":"Song","artistName":"Band","duration":201,"syncedLyrics":"[00:01]x\n[00:02]y"},
            {"id":8,"trackName":"Song","artistName":"Other","duration":150,"plainLyrics":"z"}])";
    // The answer is queued before the sheet opens, because opening it already starts the request.
    rig.server.answer(FakeAnswer::json(200, list));
    auto versions = rig.open<LyricsVersionSession>();
    QVERIFY(!versions->loaded());
    QTRY_VERIFY(versions->loaded());
    QCOMPARE(versions->records().size(), 2);
    // The length comes from the queue item: 200,000 ms is 200 s, or 3:20.
    QCOMPARE(versions->fileLength(), QString("Your file: 3:20"));
    QSignalSpy closed(versions.get(), &LyricsSheetSession::closeRequested);
    // The argument is a row of the list, not a record's id: row 0 holds the record with id 7.
    runTask(versions->usingNow(0));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(rig.recordOf("a")->lrclibId, std::optional<qint64>(7));

    // Loaded versions are not asked for again.
    const qsizetype requests = rig.server.requests().size();
    auto again = rig.open<LyricsVersionSession>();
    QCoreApplication::processEvents();
    QVERIFY(again->loaded());
    QCOMPARE(rig.server.requests().size(), requests);
  }
};

// The sessions are plain objects without windows, so a core application with an event loop is
// enough and no display is needed.
QTEST_GUILESS_MAIN(LyricsSheetsTest)
#include "lyrics_sheets_test.moc"
