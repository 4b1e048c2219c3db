// The desktop file dialog as a task: what it lists and offers for each request (the mode, the one
// type group, where it opens), and what each way of closing it gives. A dialog that names no folder
// opens where the user last picked something, also after a restart, and before that in the music
// folder, never in the folder the program was started from.

#include <QApplication>
#include <QFileDialog>
#include <QtTest>

#include "core/prefs/preference_store.h"
#include "shared/widgets/dialog_folders.h"
#include "shared/widgets/file_dialog_task.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// The dialog that the task under test opened.
QFileDialog* shownDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Presses "Open": the file dialog's own accept, which checks the choice as a click would.
void pressOpen(QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); }

}  // namespace

class FileDialogTaskTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  QTemporaryDir home_;
  std::shared_ptr<DialogFolders> folders_;
  QString path(const QString& name) const { return folder_.filePath(name); }
  QString preferenceFile() const { return home_.filePath("preferences.json"); }

  /// The folders as a new start of the program finds them in the preference file.
  std::shared_ptr<DialogFolders> foldersAfterARestart() const {
    return std::make_shared<DialogFolders>(PreferenceStore::open(preferenceFile()));
  }

  /// Where a dialog that names no folder opens, closed again without a choice.
  QString whereADialogOpens(std::shared_ptr<DialogFolders> folders) {
    Task<QStringList> running = runFileDialog(std::move(folders), {.mode = FileDialogMode::someFiles});
    [&] { QTRY_VERIFY(shownDialog()); }();
    if (!shownDialog()) return {};
    const QString shown = QDir(shownDialog()->directory()).canonicalPath();
    shownDialog()->reject();
    test::runTask(std::move(running));
    return shown;
  }

 private slots:
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // the same dialog on every desktop
    // A home folder of the test's own with a music folder, and no user-dirs file to move it.
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    QVERIFY(QDir(home_.path()).mkdir("Music"));
    folders_ = foldersAfterARestart();
    QVERIFY(QDir(folder_.path()).mkdir("inner"));
    for (const char* name : {"a.mp3", "b.flac"}) {
      QFile file(path(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }

  // A check that failed left its dialog open: close it, so that the next test sees its own.
  void cleanup() {
    if (QFileDialog* dialog = shownDialog()) dialog->reject();
    QTRY_VERIFY(!shownDialog());
  }

  void opensTheDialogTheRequestAsksFor_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("foldersOnly");
    QTest::newRow("one file") << int(FileDialogMode::oneFile) << QStringList{"jpg", "JPG"}
                              << int(QFileDialog::ExistingFile) << "Type (*.jpg *.JPG)" << false;
    QTest::newRow("some files") << int(FileDialogMode::someFiles) << QStringList{"mp3", "flac"}
                                << int(QFileDialog::ExistingFiles) << "Type (*.mp3 *.flac)" << false;
    QTest::newRow("a folder") << int(FileDialogMode::folder) << QStringList{} << int(QFileDialog::Directory)
                              << "" << true;
  }

  void opensTheDialogTheRequestAsksFor() {
    QFETCH(int, mode);
    QFETCH(QStringList, extensions);
    QFETCH(int, fileMode);
    QFETCH(QString, filter);
    QFETCH(bool, foldersOnly);
    Task<QStringList> running = runFileDialog(folders_, {.mode = FileDialogMode(mode),
                                                         .typeLabel = "Type",
                                                         .extensions = extensions,
                                                         .startFolder = path("inner")});
    QTRY_VERIFY(shownDialog());
    QFileDialog* dialog = shownDialog();
    QCOMPARE(int(dialog->fileMode()), fileMode);
    QCOMPARE(dialog->testOption(QFileDialog::ShowDirsOnly), foldersOnly);
    if (!filter.isEmpty()) QCOMPARE(dialog->nameFilters(), QStringList{filter});
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(path("inner")).canonicalPath());
    dialog->reject();
    QCOMPARE(test::runTask(std::move(running)), QStringList());
  }

  void anAcceptedDialogGivesTheChosenFiles() {
    Task<QStringList> running = runFileDialog(folders_, {.mode = FileDialogMode::someFiles,
                                                         .typeLabel = "Audio",
                                                         .extensions = {"mp3", "flac"},
                                                         .startFolder = folder_.path()});
    QTRY_VERIFY(shownDialog());
    shownDialog()->selectFile(path("b.flac"));
    pressOpen(shownDialog());
    QTRY_VERIFY(!shownDialog());  // it took the choice
    const QStringList chosen = test::runTask(std::move(running));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(QFileInfo(chosen.first()).canonicalFilePath(), QFileInfo(path("b.flac")).canonicalFilePath());
  }

  void oneChoiceIsThePathOrNothingWhenCancelled() {
    Task<std::optional<QString>> accepted =
        runFileDialogForOne(folders_, {.mode = FileDialogMode::folder, .startFolder = path("inner")});
    QTRY_VERIFY(shownDialog());
    pressOpen(shownDialog());  // the folder it shows
    QTRY_VERIFY(!shownDialog());
    const std::optional<QString> folder = test::runTask(std::move(accepted));
    QVERIFY(folder);
    QCOMPARE(QDir(*folder).canonicalPath(), QDir(path("inner")).canonicalPath());

    Task<std::optional<QString>> cancelled = runFileDialogForOne(folders_, {.startFolder = folder_.path()});
    QTRY_VERIFY(shownDialog());
    shownDialog()->selectFile(path("a.mp3"));
    shownDialog()->reject();
    QVERIFY(!test::runTask(std::move(cancelled)));
  }

  // Runs after the tests above have picked: a fresh preference file is a first start.
  void aDialogWithoutAFolderOpensWhereTheUserLastPicked() {
    QFile::remove(preferenceFile());
    std::shared_ptr<DialogFolders> folders = foldersAfterARestart();
    const QString music = QDir(home_.filePath("Music")).canonicalPath();
    QVERIFY(QDir::currentPath() != music);
    QCOMPARE(whereADialogOpens(folders), music);

    // A file picked in another folder: the next dialog opens there, and so after a restart.
    Task<QStringList> picking = runFileDialog(folders, {.mode = FileDialogMode::someFiles});
    QTRY_VERIFY(shownDialog());
    shownDialog()->selectFile(path("a.mp3"));
    pressOpen(shownDialog());
    QCOMPARE(test::runTask(std::move(picking)).size(), 1);
    QCOMPARE(whereADialogOpens(folders), QDir(folder_.path()).canonicalPath());
    QTRY_VERIFY(QFile(preferenceFile()).size() > 0);
    QCOMPARE(whereADialogOpens(foldersAfterARestart()), QDir(folder_.path()).canonicalPath());

    // A picked folder is where the next dialog opens; once it is gone, the music folder is, and
    // without a music folder, the home folder.
    Task<std::optional<QString>> folder =
        runFileDialogForOne(folders, {.mode = FileDialogMode::folder, .startFolder = path("inner")});
    QTRY_VERIFY(shownDialog());
    pressOpen(shownDialog());
    QVERIFY(test::runTask(std::move(folder)));
    QCOMPARE(whereADialogOpens(folders), QDir(path("inner")).canonicalPath());
    QVERIFY(QDir(path("inner")).removeRecursively());
    QCOMPARE(whereADialogOpens(folders), music);
    QVERIFY(QDir(home_.filePath("Music")).removeRecursively());
    QCOMPARE(whereADialogOpens(folders), QDir(home_.path()).canonicalPath());
    QVERIFY(QDir(home_.path()).mkdir("Music"));
    QVERIFY(QDir(folder_.path()).mkdir("inner"));
  }
};

QTEST_MAIN(FileDialogTaskTest)
#include "file_dialog_task_test.moc"
