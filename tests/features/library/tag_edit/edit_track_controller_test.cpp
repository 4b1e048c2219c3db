// The edit dialog's controller: the fields it fills from the track, the digits-only number, the
// cover choice, and what a save does to the dialog (close and notice, or the refusal's text).

#include <QBuffer>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>

#include "core/l10n/tr.h"
#include "features/library/tag_edit/cover_picker.h"
#include "features/library/tag_edit/edit_track_controller.h"
#include "id3_fixtures.h"
#include "shared/notices/notice_service.h"
#include "track_editor_rig.h"

using namespace qlm;
using namespace qlm::test;

namespace {

/// Answers the cover dialog with the next path of its list (nothing once they are used up).
class ScriptedCoverPicker : public CoverPicker {
 public:
  // Answers are used up from the front, one for each pick.
  explicit ScriptedCoverPicker(QStringList answers) : answers_(std::move(answers)) {}
  Task<std::optional<QString>> pickImage(QString label) override {
    // The label is recorded before an answer is chosen, so labels.size() counts the picks,
    // cancelled ones included. A test can wait on that count when a pick changes nothing else.
    labels.append(label);
    // An empty string in the list stands for a cancelled dialog. It is removed and answered with
    // no path, so the entries after it still belong to the picks after it. The list itself is
    // tested first because first() needs at least one entry.
    if (answers_.isEmpty() || answers_.first().isEmpty()) {
      if (!answers_.isEmpty()) answers_.removeFirst();
      co_return std::nullopt;
    }
    co_return answers_.takeFirst();
  }
  QStringList labels;

 private:
  QStringList answers_;
};

QByteArray pngPicture() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// Each test builds its rig before the controller, so the controller is destroyed before the
// container it was given. Only the temporary folder is shared between tests, which is why they use
// different file names in it.
class EditTrackControllerTest : public QObject {
  Q_OBJECT
  QTemporaryDir files;

 private slots:
  void fillsTheFieldsFromTheTrack() {
    TrackEditorRig rig;
    Track t = rig.addSong("a", "a.flac", "Title", "Artist", "Album", 0);
    EditTrackController dialog(rig.container);
    dialog.setTrackId("a");
    QCOMPARE(dialog.title(), t.title);
    QCOMPARE(dialog.artist(), t.artist);
    QCOMPARE(dialog.album(), t.album);
    QCOMPARE(dialog.genre(), t.genre);
    QCOMPARE(dialog.trackNumber(), QString("0"));  // a track without a number shows 0
    QCOMPARE(dialog.chosenCover(), QUrl());
  }

  void theNumberKeepsOnlyDigitsAndTypingClearsTheError() {
    TrackEditorRig rig;
    rig.addSong("a", "a.flac");
    EditTrackController dialog(rig.container);
    dialog.setTrackId("a");
    // Letters, the hyphen and the trailing space are dropped and the digits keep their order, so
    // "1a2-3 " becomes "123".
    dialog.setTrackNumber("1a2-3 ");
    QCOMPARE(dialog.trackNumber(), QString("123"));
    // A missing file gives an error text at once, without a save. The edit of another field below
    // must then clear it.
    dialog.chooseCover(QUrl::fromLocalFile(files.filePath("missing.png")));
    QCOMPARE(dialog.errorText(), qlm::tr("This file could not be read."));
    dialog.setAlbum("Album 2");
    QCOMPARE(dialog.errorText(), QString());
  }

  void anUnreadableCoverKeepsThePreviousChoice() {
    TrackEditorRig rig;
    rig.addSong("a", "a.flac");
    EditTrackController dialog(rig.container);
    dialog.setTrackId("a");
    const QUrl good = QUrl::fromLocalFile(files.filePath("good.png"));
    const QByteArray picture = pngPicture();
    writeBytes(good.toLocalFile(), picture);
    dialog.chooseCover(good);
    dialog.chooseCover(QUrl::fromLocalFile(files.path()));  // a folder cannot be read as an image
    QCOMPARE(dialog.errorText(), qlm::tr("This file could not be read."));
    QCOMPARE(dialog.chosenCover(), good);
    const QUrl text = QUrl::fromLocalFile(files.filePath("notes.jpg"));
    writeBytes(text.toLocalFile(), "not a picture");
    // This refusal has a different cause, a readable file that is no picture. Its message must
    // replace the first one while the good cover stays chosen.
    dialog.chooseCover(text);
    QCOMPARE(dialog.errorText(), qlm::tr("This file is not a JPEG, PNG or WebP image."));
    QCOMPARE(dialog.chosenCover(), good);
    // The spy has to exist before save(), or a close signal sent early would be missed.
    QSignalSpy closed(&dialog, &EditTrackController::closeRequested);
    dialog.save();
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 5000);
    // The cover is compared by an id made from the picture's bytes, which shows that the save used
    // good.png and neither of the refused files.
    QCOMPARE(rig.track("a").artworkId, ArtworkStore::idOf(picture));
  }

  void thePickedImageBecomesTheCoverAndACancelledPickChangesNothing() {
    TrackEditorRig rig;
    rig.addSong("a", "a.flac");
    const QString png = files.filePath("picked.png");
    writeBytes(png, pngPicture());
    // The first pick gets the path, the second the empty string that the picker turns into a
    // cancelled dialog.
    auto picker = std::make_shared<ScriptedCoverPicker>(QStringList{png, QString()});
    // The override is set before the controller is built, so the scripted picker is found whether
    // the controller looks it up at once or at the first pick.
    rig.container.override<CoverPicker>(coverPickerProvider, picker);
    EditTrackController dialog(rig.container);
    dialog.setTrackId("a");
    dialog.pickCover();
    QTRY_COMPARE(dialog.chosenCover(), QUrl::fromLocalFile(png));
    dialog.pickCover();  // cancelled
    // A cancelled pick leaves the cover as it was, so the cover cannot tell that the pick has run.
    // The second recorded label can, and without this wait the checks below might pass too early.
    QTRY_COMPARE(picker->labels.size(), 2);
    QCOMPARE(picker->labels[0], qlm::tr("Images"));
    QCOMPARE(dialog.chosenCover(), QUrl::fromLocalFile(png));
    QCOMPARE(dialog.errorText(), QString());
  }

  void aRefusedSaveShowsItsReasonAndStaysOpen() {
    TrackEditorRig rig;
    rig.addSong("a", "a.flac");
    EditTrackController dialog(rig.container);
    dialog.setTrackId("a");
    QSignalSpy closed(&dialog, &EditTrackController::closeRequested);
    QSignalSpy saving(&dialog, &EditTrackController::savingChanged);
    // The title is blank but not empty. It is refused like a missing one, and yet must stay in the
    // field exactly as typed.
    dialog.setTitle(" ");
    dialog.save();
    QTRY_VERIFY(!dialog.saving());
    // The flag goes up and down once: a refused save must also end the saving state, or the dialog
    // would stay busy.
    QCOMPARE(saving.size(), 2);
    QCOMPARE(dialog.errorText(), qlm::tr("Enter title first."));
    QCOMPARE(closed.size(), 0);
    QCOMPARE(dialog.title(), QString(" "));  // the typed values stay
  }

  void aSaveClosesTheDialogWithTheNoticeOfItsOutcome_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notice");
    // The typed title equals the one the song was added with, so nothing differs and the plain
    // notice is expected.
    QTest::newRow("unchanged") << "a.flac"
                               << "Title"
                               << "Done";
    QTest::newRow("library only") << "a.flac"
                                  << "New"
                                  << "Saved in the app. The audio file itself was not changed.";
    QTest::newRow("into the file") << "a.mp3"
                                   << "New"
                                   << "Done";
  }
  void aSaveClosesTheDialogWithTheNoticeOfItsOutcome() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, notice);
    TrackEditorRig rig;
    // Only the MP3 row needs a real audio file made here, since it is the row that expects the new
    // title to go into the file.
    if (name.endsWith(".mp3")) makeBareMp3(rig.songsDir(), name);
    rig.addSong("a", name, "Title");
    NoticeService& notices = rig.container.read(noticeServiceProvider);
    QSignalSpy shown(&notices, &NoticeService::noticeShown);
    EditTrackController dialog(rig.container);
    dialog.setTrackId("a");
    QSignalSpy closed(&dialog, &EditTrackController::closeRequested);
    dialog.setTitle(title);
    dialog.save();
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 5000);
    // The notice count is checked without a wait of its own, so the notice must have been shown by
    // the time the wait for the close signal ends.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0][0].toString(), qlm::tr(notice));
    QVERIFY(!dialog.saving());
  }

  void aSecondSaveWhileSavingIsIgnoredAndClosingDoesNotStopTheSave() {
    QSemaphore release;
    // The counter is atomic so that the writer may run on another thread than the test. It and the
    // semaphore are declared before the rig, so they outlive the writer that refers to them.
    std::atomic<int> writes = 0;
    // This writer counts its call and then blocks until the test releases the semaphore, which
    // keeps the save unfinished during the second save() and the close. It returns false for a
    // file that was not written, and the new title must still reach the library.
    TrackEditorRig rig([&](const TagWrite&, const TagWriteObserver&) {
      ++writes;
      release.acquire();
      return false;
    });
    rig.addSong("a", "a.mp3", "Title");
    auto dialog = std::make_unique<EditTrackController>(rig.container);
    dialog->setTrackId("a");
    dialog->setTitle("New");
    dialog->save();
    dialog->save();
    QVERIFY(dialog->saving());
    dialog.reset();  // the sheet was closed while saving
    release.release();
    // The save finishes after the controller is gone, so the result is waited for in the library
    // and not in the dialog.
    QTRY_COMPARE(rig.track("a").title, QString("New"));
    QCOMPARE(writes, 1);
  }
};

QTEST_GUILESS_MAIN(EditTrackControllerTest)
#include "edit_track_controller_test.moc"
