// The settings rows' flows, the save sheet's rules and the wording of the progress sheet.
#include <QtTest>

#include "core/prefs/preference_store.h"
#include "core/telemetry/analytics.h"
#include "core/ui/user_notices.h"
#include "features/backup/backup_controller.h"
#include "features/backup/backup_file_dialogs.h"
#include "features/backup/backup_flows.h"
#include "features/backup/backup_names.h"
#include "features/backup/backup_save_sheet.h"
#include "features/backup/backup_sheets.h"
#include "features/backup/backup_texts.h"
#include "support/fake_clock.h"
#include "support/fake_dialog_service.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Keeps only the text of each notice; the other two arguments are ignored.
struct Notices : UserNotices {
  QStringList shown;
  void showNotice(const QString& text, const QString&, const QString&) override { shown << text; }
};

// An empty `folder` or `file` stands for a dialog that was dismissed. `asked` notes what each
// dialog was opened with, so its size also tells how many were opened.
struct Dialogs : BackupFileDialogs {
  std::optional<QString> folder, file;
  QStringList asked;
  Task<std::optional<QString>> pickFolder(QString start) override {
    asked << "folder from " + start;
    co_return folder;
  }
  Task<std::optional<QString>> pickFile(QString label, QStringList extensions) override {
    asked << label + ": " + extensions.join(",");
    co_return file;
  }
};

// Answers the save sheet by pressing its buttons.
struct Sheets : BackupSheetsUi {
  std::function<void(BackupSaveSheet&)> onSaveSheet;
  int progressShown = 0;
  Task<void> showSaveSheet(BackupSaveSheet& sheet) override {
    // The hook runs before the confirmation, so a test can change the sheet first, for example its
    // folder.
    if (onSaveSheet) onSaveSheet(sheet);
    co_await sheet.confirmAndSave();
  }
  Task<void> showProgress() override {
    ++progressShown;
    co_return;
  }
};

// Members are built in this order and refer to earlier ones: `prefs` needs `dir`, the controller
// needs `analytics`, and `flows` needs nearly all of them. The callbacks capture `this`, so a Rig
// must not be moved.
struct Rig {
  QTemporaryDir dir;
  Notices notices;
  Dialogs dialogs;
  Sheets sheets;
  FakeDialogService questions;
  // Local noon on 3 December 2026, which is where the "Dec 26" in the expected names comes from.
  test::FakeClock clock{QDateTime(QDate(2026, 12, 3), QTime(12, 0)).toMSecsSinceEpoch()};
  std::shared_ptr<PreferenceStore> prefs = PreferenceStore::open(dir.filePath("prefs.json"));
  int tracks = 3;
  bool library = true, scanning = false;
  QStringList jobs;
  Analytics analytics{TelemetryConfig{}};
  // These jobs note their argument and finish without waiting or touching a file, so anything
  // found on disk afterwards was made by the flow or by the test.
  BackupController controller{BackupWork{.createBackup = [this](QString d, ProgressFn) -> Task<qint64> {
                                           jobs << "backup " + d;
                                           co_return 3;
                                         },
                                         .restore = [this](QString p, ProgressFn) -> Task<RestoreSummary> {
                                           jobs << "restore " + p;
                                           co_return {};
                                         }},
                              RestoreSurroundings{.holdImports = [] { return true; },
                                                  .releaseImports = [] {},
                                                  .stopPlayer = []() -> Task<void> { co_return; },
                                                  .releaseProber = []() -> Task<void> { co_return; },
                                                  .clearQueue = [] {},
                                                  .probeMissing = [] {}},
                              analytics};
  // The library callbacks read the Rig's fields when they are called, so a test can change
  // `tracks`, `library` or `scanning` between two flows.
  BackupFlows flows{
      BackupFlows::Parts{.controller = controller,
                         .library = {.backupTrackCount = [this]() -> Task<int> { co_return tracks; },
                                     .hasLibrary = [this] { return library; },
                                     .scanning = [this] { return scanning; }},
                         .sheets = sheets,
                         .fileDialogs = dialogs,
                         .questions = questions,
                         .notices = notices,
                         .preferences = *prefs,
                         .clock = clock,
                         .languageCode = [] { return QString("en"); },
                         .documentsFolder = [this] { return dir.filePath("Documents"); }}};
  Rig() { QDir().mkpath(dir.filePath("Documents")); }
  static bool shown() { return true; }
};

}  // namespace

class BackupFlowsTest : public QObject {
  Q_OBJECT
 private slots:
  void aBackupIsSavedUnderTheSuggestedNameAndItsFolderRemembered() {
    Rig rig;
    QDir().mkpath(rig.dir.filePath("elsewhere"));
    rig.dialogs.folder = rig.dir.filePath("elsewhere");
    // Presses the folder button before the sheet is confirmed; the picker answers with
    // "elsewhere".
    rig.sheets.onSaveSheet = [](BackupSaveSheet& sheet) { test::runTask(sheet.changeFolder()); };
    test::runTask(rig.flows.startBackup(&Rig::shown));
    const QString destination = rig.dir.filePath("elsewhere/QuilmeraBackup_Dec 26.qlm");
    // The picker opens at the folder the sheet was offering, which is Documents as long as no
    // other one is remembered.
    QCOMPARE(rig.dialogs.asked, QStringList{"folder from " + rig.dir.filePath("Documents")});
    // The event loop runs until the job is noted, so the check does not depend on the job having
    // started before the flow returned. The preference below is awaited the same way.
    QTRY_COMPARE(rig.jobs, QStringList{"backup " + destination});
    QCOMPARE(rig.sheets.progressShown, 1);
    QTRY_COMPARE(rig.prefs->getString("backup_folder"),
                 std::optional<QString>(rig.dir.filePath("elsewhere")));
  }

  // A home folder without "Documents": the sheet offers it all the same, and saving there makes it.
  void theOfferedDocumentsFolderIsMadeWhenTheBackupGoesThere() {
    Rig rig;
    // The Rig's constructor made this folder, so it has to go again first.
    QVERIFY(QDir(rig.dir.filePath("Documents")).removeRecursively());
    test::runTask(rig.flows.startBackup(&Rig::shown));
    QVERIFY(QFileInfo(rig.dir.filePath("Documents")).isDir());
    QTRY_COMPARE(rig.jobs, QStringList{"backup " + rig.dir.filePath("Documents/QuilmeraBackup_Dec 26.qlm")});
  }

  void anExistingBackupIsReplacedOnlyWhenConfirmed() {
    Rig rig;
    // Opening for writing creates an empty file, and the temporary QFile closes it at once. Its
    // existence is enough to make the sheet ask.
    QFile(rig.dir.filePath("Documents/QuilmeraBackup_Dec 26.qlm")).open(QIODevice::WriteOnly);
    BackupSaveSheet sheet("QuilmeraBackup_Dec 26.qlm", rig.dir.filePath("Documents"), 3, rig.dialogs,
                          rig.questions);
    // No answer has been queued, so the question comes back unconfirmed.
    test::runTask(sheet.confirmAndSave());  // "Cancel": the sheet stays open
    QVERIFY(!sheet.isDone());
    QCOMPARE(rig.questions.requests.size(), 1);
    QCOMPARE(rig.questions.requests[0].title, QString("Replace Backup?"));
    // One queued yes lets the same sheet be confirmed again, which shows that the refusal left it
    // usable.
    rig.questions.answers = {QVariant(true)};
    test::runTask(sheet.confirmAndSave());
    QCOMPARE(sheet.result(), std::optional<QString>(rig.dir.filePath("Documents/QuilmeraBackup_Dec 26.qlm")));
  }

  void nothingToBackUpOrAScanRunningGivesANotice() {
    Rig rig;
    rig.tracks = 0;
    test::runTask(rig.flows.startBackup(&Rig::shown));
    // Set only after the backup was tried, so that the first notice is about the empty library and
    // the second about the scan.
    rig.scanning = true;
    test::runTask(rig.flows.startRestore(&Rig::shown));
    QCOMPARE(rig.notices.shown, (QStringList{"No Tracks", "Wait for the import to finish."}));
    QVERIFY(rig.jobs.isEmpty());
    QCOMPARE(rig.sheets.progressShown, 0);
  }

  void aRestoreAsksOnlyWhenALibraryWouldBeReplaced() {
    Rig rig;
    rig.dialogs.file = "/backups/b.qlmbackup";
    // The question comes before the file dialog: `asked` below holds a single entry although two
    // restores were started, so this one ended before any file was picked.
    test::runTask(rig.flows.startRestore(&Rig::shown));  // dismissed confirmation: nothing
    QVERIFY(rig.jobs.isEmpty());
    rig.library = false;
    test::runTask(rig.flows.startRestore(&Rig::shown));
    // Still the one question from the first try: without a library the second restore goes
    // straight to the file dialog.
    QCOMPARE(rig.questions.requests.size(), 1);
    QCOMPARE(rig.dialogs.asked, QStringList{"Backup: qlm,qlmbackup"});
    QTRY_COMPARE(rig.jobs, QStringList{"restore /backups/b.qlmbackup"});
  }

  void suggestedNamesFollowTheLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("en") << "en"
                        << "QuilmeraBackup_Dec 26.qlm";
    QTest::newRow("pt-BR") << "pt-BR"
                           << "QuilmeraBackup_" + QLocale("pt_BR").toString(QDate(2026, 12, 1), "MMM yy") +
                                  ".qlm";
    // "zh-Hant" has to be mapped to the locale zh_TW for its month name. The expected text uses
    // the 1st and the test passes the 24th, since only month and year enter the name.
    QTest::newRow("zh-Hant") << "zh-Hant"
                             << "QuilmeraBackup_" + QLocale("zh_TW").toString(QDate(2026, 12, 1), "MMM yy") +
                                    ".qlm";
  }
  void suggestedNamesFollowTheLanguage() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(suggestedBackupName(QDate(2026, 12, 24), code), name);
    // The expected names come from QLocale too, so this guards against both sides quietly giving
    // the English name for another language.
    QVERIFY(name != "QuilmeraBackup_Dec 26.qlm" || code == "en");
  }

  void namesPathsAndPercentages() {
    // An extension that is already right apart from its case is put into small letters; another
    // one is kept and ".qlm" added after it, as with "b.zip".
    QCOMPARE(backupPathFor("/a/b.QLM"), QString("/a/b.qlm"));
    QCOMPARE(backupPathFor("/a/b.zip"), QString("/a/b.zip.qlm"));
    // The root has no last part to use as a title, so the path itself is shown.
    QCOMPARE(folderTitle("/"), QString("/"));
    QCOMPARE(folderTitle("/home/me/Music"), QString("Music"));
    // Percentages are cut, not rounded: 99.9 gives 99, so 100 does not appear before the work is
    // complete. Values below zero are held at 0.
    QCOMPARE(BackupTexts::percent(0.999), QString("99 %"));
    QCOMPARE(BackupTexts::percent(1.0), QString("100 %"));
    QCOMPARE(BackupTexts::percent(-1), QString("0 %"));
    // A restore that finished with 0 tracks gets a title of its own.
    QCOMPARE(BackupTexts::title("done", true, 0), QString("Nothing to restore"));
    QCOMPARE(BackupTexts::detail("failed", false, "noSpace", "", 0, -1),
             QString("You Don't Have Enough Storage"));
  }
};

QTEST_MAIN(BackupFlowsTest)
#include "backup_flows_test.moc"
