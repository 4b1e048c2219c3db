// Where the import's file and folder dialogs open, as a user meets them: the first time in the
// music folder, never in the folder the program was started from; once a song was picked, where it
// lay, and so again after a restart. Any warning fails the journey.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

#include "journey.h"
#include "support/temp_app_env.h"
#include "support/tone_files.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// The import screen's tiles that open the desktop's dialogs.
const QString kFolderTile = QStringLiteral("importTile2");
const QString kFilesTile = QStringLiteral("importTile3");

/// The folder that the dialog opened by the import tile shows; the dialog is left open.
QString folderShownBy(WindowSession& s, const QString& tile) {
  if (!waitForItem(s, "homeShell")) return {};
  pressKey(s, Qt::Key_4, Qt::ControlModifier);
  if (!waitForItem(s, "importScreen")) return {};
  clickOn(s, tile);
  QFileDialog* dialog = nullptr;
  [&] { QTRY_VERIFY((dialog = shownFileDialog()) != nullptr); }();
  return dialog ? QDir(dialog->directory()).canonicalPath() : QString();
}

/// Closes the open dialog with Escape, as a user who changed their mind.
void cancelFileDialog(WindowSession& s) {
  QFileDialog* dialog = shownFileDialog();
  QVERIFY(dialog);
  QTest::keyClick(dialog, Qt::Key_Escape);
  QTRY_VERIFY(!shownFileDialog());
  s.window().requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
}

}  // namespace

class FileDialogFolderJourney : public QObject {
  Q_OBJECT

  QTemporaryDir desktop_;
  QString music() const { return desktop_.filePath("Music"); }

 private slots:
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The desktop names its music folder in its user-dirs file, as desktops do.
    QVERIFY(QDir().mkpath(desktop_.filePath("config")) && QDir().mkpath(music()));
    QFile dirs(desktop_.filePath("config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_MUSIC_DIR=\"" + music().toUtf8() + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", desktop_.filePath("config").toUtf8());
    QVERIFY(QDir::currentPath() != QDir(music()).canonicalPath());
  }
  void init() { failOnAnyWarningButTheFileDialogsNotes(); }

  void theDialogsOpenInTheMusicFolderThenWhereTheLastSongWasPicked() {
    test::TempAppEnv env;
    const QString album = desktop_.filePath("Downloads/Album");
    QVERIFY(QDir().mkpath(album));
    makeTone(album, "Far Song.mp3", 2);
    {
      WindowSession s(env.folders());
      QCOMPARE(folderShownBy(s, kFilesTile), QDir(music()).canonicalPath());

      // A song from another folder, typed into the dialog and taken with Enter.
      QFileDialog* dialog = shownFileDialog();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name);
      QTest::keyClicks(name, album + "/Far Song.mp3");
      QTest::keyClick(name, Qt::Key_Return);
      QTRY_VERIFY(!shownFileDialog());
      s.window().requestActivate();
      QVERIFY(QTest::qWaitForWindowActive(&s.window()));
      pressKey(s, Qt::Key_1, Qt::ControlModifier);
      QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, "Far Song") != nullptr, 10000);

      QCOMPARE(folderShownBy(s, kFilesTile), QDir(album).canonicalPath());
      cancelFileDialog(s);
    }

    // After a restart the folder dialog opens there too.
    WindowSession s(env.folders());
    QCOMPARE(folderShownBy(s, kFolderTile), QDir(album).canonicalPath());
    cancelFileDialog(s);
  }
};

QTEST_MAIN(FileDialogFolderJourney)
#include "file_dialog_folder_journey_test.moc"
