// A backup and its restore, as a user makes them: on a computer whose home folder has no
// "Documents" yet, two songs are dropped on the window, Settings > Backup offers the documents
// folder and "Save" writes the backup there; a second program on a fresh data folder restores
// that file through Settings > Restore and the system's file dialog, and its Tracks list and its
// library file hold both songs. A file that is no backup fails, by the keyboard alone, and the
// keyboard stays where it was. Any warning fails the journey.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/temp_app_env.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QStringList kTitles{"Harbor Lights", "Slow Tide"};

// Presses the visible button that reads `label` once it stands still, and waits until its sheet
// has gone (a sheet that fades out still holds the window's clicks).
void pressButton(WindowSession& s, const QString& label) {
  QQuickItem* button = nullptr;
  QTRY_VERIFY((button = s.typed("AlertButton", "label", label)) != nullptr);
  s.clickWhenStill(button);
  QTRY_VERIFY(s.typed("AlertButton", "label", label) == nullptr);
}

void openSection(WindowSession& s, const QString& label) {
  QQuickItem* item = nullptr;
  QTRY_VERIFY((item = s.typed("SidebarItem", "label", label)) != nullptr);
  s.clickWhenStill(item);
}

// Types `path` into the system's file dialog once it shows and takes it with Enter.
void chooseInFileDialog(WindowSession& s, const QString& path) {
  QFileDialog* dialog = nullptr;
  QTRY_VERIFY((dialog = shownFileDialog()) != nullptr);
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(name);
  QTest::keyClicks(name, path);
  QTest::keyClick(name, Qt::Key_Return);
  QTRY_VERIFY(!shownFileDialog());
  // The dialog's window has gone: the desktop gives the main window the focus back.
  s.window().requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
}

QStringList rowTitles(WindowSession& s) {
  QStringList titles;
  for (int i = 0; QQuickItem* row = s.row(i); ++i) titles.append(row->property("title").toString());
  titles.sort();
  return titles;
}

// Sets an environment variable for the journey's life; the old value comes back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace

class BackupJourney : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QTemporaryDir music_;
  std::optional<ScopedEnv> homeEnv_, configEnv_;
  QString archive_;

 private slots:
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // the same dialog on every desktop
    homeEnv_.emplace("HOME", home_.path().toUtf8());
    configEnv_.emplace("XDG_CONFIG_HOME", QByteArray());  // no user-dirs.dirs: the documents are ~/Documents
    QVERIFY(!QFileInfo::exists(home_.filePath("Documents")));
    for (int i = 0; i < kTitles.size(); ++i)
      QVERIFY(makeAudioFile(music_.filePath(kTitles[i] + ".mp3"), 3 + i,
                            {{"title", kTitles[i]}, {"artist", "Mira Solenne"}}));
    archive_ = home_.filePath("Documents/QuilmeraBackup_" +
                              QLocale("en").toString(QDate::currentDate(), "MMM yy") + ".qlm");
  }

  void init() { failOnAnyWarningButTheFileDialogsNotes(); }

  void aBackupGoesIntoTheOfferedDocumentsFolder() {
    TempAppEnv env;
    WindowSession s(env.folders());
    waitForItem(s, "homeShell");
    dropPaths(s.window(), {music_.path()});
    const LibraryFile library(env.folders());
    QTRY_COMPARE_WITH_TIMEOUT(library.scalar("SELECT COUNT(*) FROM Track").toInt(), 2, 20000);
    QTRY_COMPARE(rowTitles(s), kTitles);

    openSection(s, "Settings");
    clickOn(s, "backupRow");
    QTRY_VERIFY(showsText(s, "Save to"));
    QVERIFY(showsText(s, "Documents"));
    QVERIFY(showsText(s, home_.filePath("Documents")));
    QVERIFY(showsText(s, "2 Tracks"));
    pressButton(s, "Save");

    QTRY_VERIFY_WITH_TIMEOUT(s.typed("AlertButton", "label", "Done") != nullptr, 30000);
    QVERIFY(showsText(s, QFileInfo(archive_).fileName()));
    QVERIFY(showsText(s, "2 Tracks"));
    QVERIFY(!showsText(s, "Something went wrong."));
    QVERIFY(QFileInfo(archive_).isFile());
    QVERIFY(QFileInfo(archive_).size() > 1000);
    QCOMPARE(QDir(home_.filePath("Documents")).entryList(QDir::Files),
             QStringList{QFileInfo(archive_).fileName()});
    pressButton(s, "Done");
    QVERIFY(!showsText(s, "2 Tracks"));
    openSection(s, "Tracks");
    QTRY_COMPARE(rowTitles(s), kTitles);
  }

  void aSecondProgramRestoresThatBackup() {
    QVERIFY(QFileInfo(archive_).isFile());
    TempAppEnv env;
    WindowSession s(env.folders());
    waitForItem(s, "homeShell");
    openSection(s, "Settings");
    clickOn(s, "restoreRow");  // an empty library: no question, straight to the file dialog

    chooseInFileDialog(s, archive_);

    QTRY_VERIFY_WITH_TIMEOUT(showsText(s, "Restore Success"), 30000);
    QVERIFY(showsText(s, "2 Tracks\nYour tracks are in the library now."));
    pressButton(s, "Done");
    QVERIFY(!showsText(s, "Restore Success"));
    openSection(s, "Tracks");
    QTRY_COMPARE(rowTitles(s), kTitles);
    const LibraryFile library(env.folders());
    QStringList stored;
    for (const QVariant& title : library.column("SELECT title FROM Track ORDER BY title"))
      stored << title.toString();
    QCOMPARE(stored, kTitles);
    QCOMPARE(library.column("SELECT filePath FROM Track ORDER BY title"),
             (QVariantList{"/songs/Harbor Lights.mp3", "/songs/Slow Tide.mp3"}));
    QVERIFY(QFileInfo(env.folders().localDataDir() + "/songs/Harbor Lights.mp3").isFile());
  }

  // The keyboard alone: Tab to Restore, Enter, a file that is no backup, Enter on the failure.
  // The keyboard is back on Restore then, and Enter offers the file dialog again.
  void aFailedRestoreClosesOnEnterAndTheKeyboardStaysOnRestore() {
    const QString notes = home_.filePath("notes.qlm");
    {
      QFile file(notes);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("a few notes, not an archive\n");
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^restore failed: .*notABackup"));
    TempAppEnv env;
    WindowSession s(env.folders());
    waitForItem(s, "homeShell");
    openSection(s, "Settings");
    QQuickItem* restoreRow = waitForItem(s, "restoreRow");
    const auto onRestore = [&] {
      QQuickItem* focused = s.window().activeFocusItem();
      return focused && restoreRow->isAncestorOf(focused);
    };
    for (int presses = 0; presses < 40 && !onRestore(); ++presses) pressKey(s, Qt::Key_Tab);
    QVERIFY2(onRestore(), "Tab never reached Restore");
    pressKey(s, Qt::Key_Return);
    chooseInFileDialog(s, notes);

    QTRY_VERIFY_WITH_TIMEOUT(showsText(s, "Restore Failed"), 30000);
    QVERIFY(showsText(s, "This file is not a Quilmera backup."));
    pressKey(s, Qt::Key_Return);
    QTRY_VERIFY(!showsText(s, "Restore Failed"));
    QTRY_VERIFY2(onRestore(), "the keyboard did not come back to Restore");
    pressKey(s, Qt::Key_Return);
    QFileDialog* again = nullptr;
    QTRY_VERIFY((again = shownFileDialog()) != nullptr);
    again->reject();
    QTRY_VERIFY(!shownFileDialog());
    QFile::remove(notes);
  }
};

QTEST_MAIN(BackupJourney)
#include "backup_journey_test.moc"
