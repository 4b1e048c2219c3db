// "Contact Us" and "About": the mail handed to the mail program, the "Oops!" alert with its
// copyable address when no program takes it, nothing over a screen the user has left, and the
// desktop launcher's check for a mailto handler.

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrlQuery>
#include <QtTest>

#include "core/db/playlist_repository.h"
#include "core/l10n/l10n.h"
#include "core/ui/user_notices.h"
#include "features/settings/app_version.h"
#include "features/settings/mail_launcher.h"
#include "features/settings/settings_actions.h"
#include "support/fake_clock.h"
#include "support/fake_dialog_service.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Runs contactUs and showAboutDialog against a container whose database, dialogs, notices, clock
// and mail launcher are replaced by a Rig. The launcher there records each address and answers
// with a flag, and a second flag says whether the user's screen is still shown. The tests set the
// flags and the dialog answers first, run the action to its end, then read the recorded requests,
// the notices and the clipboard. The launcher for the real desktop is tested without a Rig, with
// desktop files in a temporary folder and a URL handler that catches the address.
constexpr qint64 kNow = 1'709'999'107'042;  // 2024-03-09T15:45:07.042Z

// Keeps only the first text of a notice; the other two arguments are ignored.
struct Notices : UserNotices {
  QStringList shown;
  void showNotice(const QString& text, const QString&, const QString&) override { shown << text; }
};

// The launcher and the callback from shown() hold a pointer to this object, so a Rig must stay
// where it was built and outlive the tasks that use it.
struct Rig {
  test::TempLibrary library;
  ProviderContainer c;
  std::shared_ptr<FakeDialogService> dialogs = std::make_shared<FakeDialogService>();
  std::shared_ptr<Notices> notices = std::make_shared<Notices>();
  QList<QUrl> mailed;
  // False by default, so a test that does not set it takes the path where no program accepts the
  // mail.
  bool mailProgram = false;
  bool screenShown = true;

  Rig() {
    c.override(realmProvider, library.db);
    c.override(dialogServiceProvider, std::static_pointer_cast<DialogService>(dialogs));
    c.override(userNoticesProvider, std::static_pointer_cast<UserNotices>(notices));
    c.override(clockProvider, std::static_pointer_cast<Clock>(std::make_shared<test::FakeClock>(kNow)));
    // The address is taken by value so that it lives in the coroutine's own frame. The flag is
    // read when the launcher runs, so a test may set it after the Rig is built.
    c.override(mailLauncherProvider,
               std::make_shared<MailLauncher>(MailLauncher{[this](QUrl uri) -> Task<bool> {
                 mailed << uri;
                 co_return mailProgram;
               }}));
  }
  // Reads the flag at each call, so a change made after the callback was handed out still counts.
  StillShown shown() {
    return [this] { return screenShown; };
  }
  // With nothing mailed, value(0) gives an empty address and the body is empty, rather than an
  // index out of range.
  QString mailedBody() const { return QUrlQuery(mailed.value(0)).queryItemValue("body", QUrl::FullyDecoded); }
};

// Stands in for the desktop's mail program: QDesktopServices hands mailto addresses to it.
class MailProgram : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> received;
 public slots:
  // QDesktopServices calls this slot by its name, so the name must match the one given to
  // setUrlHandler.
  void open(const QUrl& url) { received << url; }
};

// The desktop's folders in a temporary one, empty but for what a test writes; the environment
// comes back when it goes.
class TempDesktop {
 public:
  TempDesktop() {
    // Saved before anything is overwritten. An unset variable reads as a null array, which differs
    // from one that is set but empty.
    for (const char* name : kNames) saved_.append({name, qgetenv(name)});
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", dir_.filePath("etc").toUtf8());
    qputenv("XDG_DATA_HOME", dir_.filePath("data").toUtf8());
    qputenv("XDG_DATA_DIRS", dir_.filePath("share").toUtf8());
    // The name of the session the tests run in must not bring in a list of its own.
    qunsetenv("XDG_CURRENT_DESKTOP");
  }
  ~TempDesktop() {
    // Null means the variable was unset, so it is removed again; an empty value is put back as
    // empty.
    for (const auto& [name, value] : saved_) value.isNull() ? qunsetenv(name) : qputenv(name, value);
  }
  void install(const QString& id, const QByteArray& entry) {
    QDir().mkpath(dir_.filePath("share/applications"));
    QFile file(dir_.filePath("share/applications/" + id));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry);
  }

 private:
  static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                           "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};
  // This body's destructor restores the environment first; the folder is deleted after that, when
  // the members go.
  QTemporaryDir dir_;
  QList<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace

class SettingsActionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and each data row, so a clipboard that still reads "before" was not
  // touched.
  void init() { QGuiApplication::clipboard()->setText("before"); }

  void theMailDescribesTheLibraryAndTheProgram() {
    Rig rig;
    test::addTrack(*rig.library.db, test::givenTrack("t1"));
    test::addTrack(*rig.library.db, test::givenTrack("t2"));
    PlaylistRepository(*rig.library.db).create("Road");
    rig.mailProgram = true;
    test::runTask(contactUs(rig.c, rig.shown()));

    QCOMPARE(rig.mailed.size(), 1);
    const QUrl& uri = rig.mailed.first();
    QCOMPARE(uri.scheme(), QString("mailto"));
    QCOMPARE(uri.path(), supportAddress());
    QCOMPARE(QUrlQuery(uri).queryItemValue("subject", QUrl::FullyDecoded), QString("Support, Quilmera"));
    const QStringList body = rig.mailedBody().split("\r\n");
    // The lines below are checked by position, so a line added to or taken from the mail shifts
    // them and this count.
    QCOMPARE(body.size(), 13);
    QCOMPARE(body[5], QString("Generated: 2024-03-09T15:45:07.042Z"));
    QCOMPARE(body[6], QString("App: Quilmera (desktop) 1.0.3 (4)"));
    // Only the start is compared, since the rest depends on the machine.
    QVERIFY(body[7].startsWith("System: Linux "));
    QCOMPARE(body[8], QString("Language: en"));
    QVERIFY(body[9].startsWith("Country: "));
    QCOMPARE(body[11], QString("Tracks: 2"));
    QCOMPARE(body[12], QString("Playlists: 1"));
    QVERIFY(rig.dialogs->requests.isEmpty());
  }

  // The tracks are still being read when the user asks: the mail waits for them, it does not
  // report an empty library.
  void aLibraryStillLoadingIsCountedWhole() {
    Rig rig;
    for (int i = 0; i < 3; ++i) test::addTrack(*rig.library.db, test::givenTrack(QString("t%1").arg(i)));
    // Replaces the Rig's database with a second one opened on the same folder, which reads the
    // three stored tracks in the background.
    rig.c.override(realmProvider, openAppRealm(rig.library.supportFolder(), TrackLoading::inBackground));
    rig.mailProgram = true;
    test::runTask(contactUs(rig.c, rig.shown()));
    QVERIFY(rig.mailedBody().endsWith("Tracks: 3\r\nPlaylists: 0"));
  }

  void withoutAMailProgramTheAddressCanBeCopied() {
    Rig rig;
    // True is the value of the Copy action, so the dialog answers as if Copy had been pressed.
    rig.dialogs->answers = {QVariant(true)};
    test::runTask(contactUs(rig.c, rig.shown()));

    QCOMPARE(rig.dialogs->requests.size(), 1);
    const FakeDialogService::Request& alert = rig.dialogs->requests.first();
    QCOMPARE(alert.kind, QString("alert"));
    QCOMPARE(alert.title, QString("Oops!"));
    QCOMPARE(alert.message, "Please check e-mail configuration and try again.\n\n" + supportAddress());
    QCOMPARE(alert.actions.size(), 2);
    QCOMPARE(alert.actions[0].label, QString("OK"));
    QCOMPARE(alert.actions[0].kind, AlertKind::Cancel);
    QCOMPARE(alert.actions[0].value, QVariant(false));
    QCOMPARE(alert.actions[1].label, QString("Copy"));
    QCOMPARE(alert.actions[1].kind, AlertKind::Plain);
    QCOMPARE(QGuiApplication::clipboard()->text(), supportAddress());
    QCOMPARE(rig.notices->shown, QStringList({"Copied"}));
  }

  void okLeavesTheClipboardAlone_data() {
    QTest::addColumn<std::optional<QVariant>>("answer");
    QTest::newRow("OK") << std::optional<QVariant>(QVariant(false));
    // An empty optional is a dialog closed without a choice, as opposed to OK, which answers
    // false.
    QTest::newRow("dismissed") << std::optional<QVariant>();
  }
  void okLeavesTheClipboardAlone() {
    QFETCH(std::optional<QVariant>, answer);
    Rig rig;
    rig.dialogs->answers = {answer};
    test::runTask(contactUs(rig.c, rig.shown()));
    QCOMPARE(rig.dialogs->requests.size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QVERIFY(rig.notices->shown.isEmpty());
  }

  void noAlertOverAScreenTheUserHasLeft() {
    Rig rig;
    // No program takes the mail here, so the alert would be due; only the screen flag holds it
    // back. The mail itself is still handed over.
    rig.screenShown = false;
    test::runTask(contactUs(rig.c, rig.shown()));
    QCOMPARE(rig.mailed.size(), 1);
    QVERIFY(rig.dialogs->requests.isEmpty());
  }

  void aboutShowsTheVersion() {
    Rig rig;
    test::runTask(showAboutDialog(rig.c, rig.shown()));
    QCOMPARE(rig.dialogs->requests.size(), 1);
    QCOMPARE(rig.dialogs->requests[0].kind, QString("message"));
    QCOMPARE(rig.dialogs->requests[0].title, QString("Quilmera"));
    QCOMPARE(rig.dialogs->requests[0].message, QString("Version 1.0.3"));

    rig.screenShown = false;
    test::runTask(showAboutDialog(rig.c, rig.shown()));
    // Still the one request from the first call: the second added none.
    QCOMPARE(rig.dialogs->requests.size(), 1);
  }

  void aboutIsTranslated() {
    Rig rig;
    L10n::instance().load("es");
    // The language is shared by the whole process; the guard puts English back even when a
    // comparison ends the test early.
    const auto english = qScopeGuard([] { L10n::instance().load("en"); });
    test::runTask(showAboutDialog(rig.c, rig.shown()));
    QCOMPARE(rig.dialogs->requests[0].message, QString::fromUtf8("Versión 1.0.3"));
    QCOMPARE(rig.dialogs->requests[0].title, QString("Quilmera"));
  }

  // xdg-open starts even when no program handles mailto addresses: the launcher looks first.
  void desktopLauncherLooksForAMailHandler_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a mail program") << QByteArray("[Desktop Entry]\nMimeType=x-scheme-handler/mailto;\n")
                                    << true;
    QTest::newRow("only other programs") << QByteArray("[Desktop Entry]\nMimeType=text/plain;\n") << false;
    QTest::newRow("nothing installed") << QByteArray() << false;
  }
  void desktopLauncherLooksForAMailHandler() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, opened);
    TempDesktop desktop;
    // An empty entry means no file is written, not an empty file.
    if (!entry.isEmpty()) desktop.install("mail.desktop", entry);
    MailProgram program;
    QDesktopServices::setUrlHandler("mailto", &program, "open");
    // The handler points at a local object. The guard is declared after it and so runs first,
    // unsetting the handler while the object still exists.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("mailto"); });

    const QUrl uri("mailto:help@example.org?subject=Hi");
    QCOMPARE(test::runTask(desktopMailLauncher().open(uri)), opened);
    // The result and the delivery must agree: when the launcher answers false, no address may have
    // gone out.
    QCOMPARE(program.received, opened ? QList<QUrl>{uri} : QList<QUrl>{});
  }
};

QTEST_MAIN(SettingsActionsTest)
#include "settings_actions_test.moc"
