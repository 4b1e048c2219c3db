// What the progress sheet says when a backup or a restore fails for a reason the user can act
// on: the real service under the controller, the sheet's wording from the controller's state.
#include <QtTest>

#include "backup_rig.h"
#include "core/telemetry/analytics.h"
#include "features/backup/backup_controller.h"
#include "features/backup/backup_texts.h"
#include "features/backup/zip/backup_password.h"
#include "support/run_task.h"
#include "support/zip_fixture.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// One job run as the settings rows run it; what the sheet shows afterwards.
QString failureShown(BackupRig& rig, bool restore, const QString& path) {
  Analytics analytics{TelemetryConfig{}};
  BackupController controller(
      BackupWork{.createBackup = [&rig](QString d, ProgressFn p) { return rig.service->createBackup(d, p); },
                 .restore = [&rig](QString b, ProgressFn p) { return rig.service->restore(b, p); }},
      RestoreSurroundings{.holdImports = [] { return true; },
                          .releaseImports = [] {},
                          .stopPlayer = []() -> Task<void> { co_return; },
                          .releaseProber = []() -> Task<void> { co_return; },
                          .clearQueue = [] {},
                          .probeMissing = [] {}},
      analytics);
  // The job runs to its end before the controller's state is read.
  runTask(restore ? controller.restore(path) : controller.createBackup(path));
  // A job that didn't fail returns its phase, which matches none of the expected sentences, so the
  // comparison fails and its message names the phase.
  if (controller.phaseName() != "failed") return "phase " + controller.phaseName();
  return BackupTexts::detail(controller.phaseName(), restore, controller.errorName(), controller.reasonName(),
                             controller.tracks(), controller.restoredTracks());
}

// A real backup of one song, with one byte of the song's stored data turned over.
void writeDamagedBackup(const QString& path) {
  BackupRig source;
  // 1,048,576 bytes of song leave room for a position 100,000 bytes before the archive's end to
  // fall inside the song. This needs the song stored uncompressed and less than 100,000 bytes
  // written after it.
  source.addSong("a", "a.mp3", QByteArray(1 << 20, 'a'));
  source.createBackup(path);
  QByteArray bytes = fileBytes(path);
  // XOR with a value other than zero is sure to change the byte: 'a' (0x61) becomes 0x34. The
  // file's length stays the same, so the archive's offsets still fit.
  bytes[bytes.size() - 100000] = char(bytes[bytes.size() - 100000] ^ 0x55);
  writeBytes(path, bytes);
}

}  // namespace

class FailureReasonsTest : public QObject {
  Q_OBJECT
 private slots:
  // `kind` picks the branch in the test below. A new row needs a branch there too, or `shown`
  // stays empty and the comparison fails.
  void theSheetSaysWhatTheUserCanDoAboutAFailure_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    const QString noFolder = "The folder to save the backup in does not exist. Choose another folder.";
    QTest::newRow("backup into a folder that is gone") << "gone folder" << noFolder;
    QTest::newRow("backup where a file has the folder's name") << "file as folder" << noFolder;
    QTest::newRow("backup into a folder that refuses files")
        << "refusing folder"
        << "Quilmera can't save files in this folder. Choose another folder.";
    QTest::newRow("restore of a file that is not an archive") << "not an archive"
                                                              << "This file is not a Quilmera backup.";
    QTest::newRow("restore of an archive without a library") << "no library"
                                                             << "This file is not a Quilmera backup.";
    QTest::newRow("restore of a backup locked with another password")
        << "other password"
        << "This backup is locked with another password.";
    QTest::newRow("restore of a damaged backup") << "damaged"
                                                 << "This backup is damaged.";
    QTest::newRow("restore of a file that is gone") << "gone file"
                                                    << "Quilmera can't open this file.";
  }

  void theSheetSaysWhatTheUserCanDoAboutAFailure() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    BackupRig rig;
    // One song in the library gives the last check something that a failed job could lose.
    rig.addSong("t", "t.mp3");
    const QString archive = rig.path("in.qlm");
    QString shown;
    if (kind == "gone folder") {
      shown = failureShown(rig, false, rig.path("gone/QuilmeraBackup_Dec 26.qlm"));
    } else if (kind == "file as folder") {
      // "plain" is a file, so the path below it has no folder to save in, though something by that
      // name exists.
      writeAll(rig.path("plain"), "a file");
      shown = failureShown(rig, false, rig.path("plain/QuilmeraBackup_Dec 26.qlm"));
    } else if (kind == "refusing folder") {
      // The folder must exist and still refuse new files, or the row would test the missing folder
      // again. This path ties the row to Linux.
      shown = failureShown(rig, false, "/sys/kernel/QuilmeraBackup_Dec 26.qlm");  // even root may not write
    } else if (kind == "not an archive") {
      writeAll(archive, "just some text, renamed");
      shown = failureShown(rig, true, archive);
    } else if (kind == "no library") {
      // A well-formed archive with a song but no "default.realm" entry, so it opens as a zip and
      // is turned down for what it lacks.
      writeBytes(archive, buildZip({FixtureEntry("songs/a.mp3", "song")}));
      shown = failureShown(rig, true, archive);
    } else if (kind == "other password") {
      // The entry has the library's name but holds plain text, so the expected reason has to come
      // from the password, before the content is read as a database.
      FixtureEntry list("default.realm", "a library file");
      list.password = "anotherPassword1";
      writeBytes(archive, buildZip({list}));
      shown = failureShown(rig, true, archive);
    } else if (kind == "damaged") {
      writeDamagedBackup(archive);
      shown = failureShown(rig, true, archive);
    } else if (kind == "gone file") {
      // Nothing creates this file.
      shown = failureShown(rig, true, rig.path("nowhere.qlm"));
    }
    // QCOMPARE leaves the function when it fails, so the songs are checked only once the wording
    // is right.
    QCOMPARE(shown, expected);
    // The library is as it was: a failed job changes nothing.
    QCOMPARE(rig.songNames(), QStringList{"t.mp3"});
  }
};

// A QCoreApplication is enough here: the wording is read from the controller's state, with no
// window.
QTEST_GUILESS_MAIN(FailureReasonsTest)
#include "failure_reasons_test.moc"
