// The desktop file dialog as a task: what it lists and offers for each request (the mode, the one
// type group, where it opens), and what each way of closing it gives.

#include <QApplication>
#include <QFileDialog>
#include <QtTest>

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
  QString path(const QString& name) const { return folder_.filePath(name); }

 private slots:
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // the same dialog on every desktop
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
    Task<QStringList> running = runFileDialog({.mode = FileDialogMode(mode),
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
    Task<QStringList> running = runFileDialog({.mode = FileDialogMode::someFiles,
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
        runFileDialogForOne({.mode = FileDialogMode::folder, .startFolder = path("inner")});
    QTRY_VERIFY(shownDialog());
    pressOpen(shownDialog());  // the folder it shows
    QTRY_VERIFY(!shownDialog());
    const std::optional<QString> folder = test::runTask(std::move(accepted));
    QVERIFY(folder);
    QCOMPARE(QDir(*folder).canonicalPath(), QDir(path("inner")).canonicalPath());

    Task<std::optional<QString>> cancelled = runFileDialogForOne({.startFolder = folder_.path()});
    QTRY_VERIFY(shownDialog());
    shownDialog()->selectFile(path("a.mp3"));
    shownDialog()->reject();
    QVERIFY(!test::runTask(std::move(cancelled)));
  }
};

QTEST_MAIN(FileDialogTaskTest)
#include "file_dialog_task_test.moc"
