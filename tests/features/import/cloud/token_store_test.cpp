// The keyring store against a real Secret Service: the test runs itself again inside a private
// D-Bus session with a keyring daemon of its own, so it never touches the user's keyring.

#include <unistd.h>
#include <QProcess>
#include <QtTest>

#include "cloud_test_rig.h"
#include "features/import/cloud/oauth/token_store.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Set by the script below. Its presence tells main that it already runs inside the private
// session.
constexpr const char* privateKeyring = "QLM_PRIVATE_KEYRING";
// Set only for the child process that aRefusingStoreIsReported starts. It splits the tests: those
// that need a keyring skip when it is set, and storeWithoutService skips when it is not.
constexpr const char* withoutKeyring = "QLM_WITHOUT_KEYRING";

// Gives the keyring a temporary home, runs the command passed as "$@" in it, and hands on that
// command's exit status after removing the home, so a failing test still fails the outer run.
const char* keyringScript =
    "export QLM_PRIVATE_KEYRING=1\n"
    "HOME=$(mktemp -d) || exit 1\n"
    "export HOME XDG_DATA_HOME=\"$HOME/share\" XDG_RUNTIME_DIR=\"$HOME/run\"\n"
    "mkdir -p -m 700 \"$XDG_RUNTIME_DIR\"\n"
    "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1\n"
    // The daemon takes its bus name after it has gone to the background. A request sent before
    // that would have the bus start a second daemon, outside this HOME and with no unlocked
    // keyring, so the test waits until the name is taken, for at most 10 s.
    "tries=0\n"
    "until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \\\n"
    "    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q 'boolean true'; do\n"
    "  tries=$((tries + 1)); [ $tries -le 100 ] || exit 1; sleep 0.1\n"
    "done\n"
    "\"$@\"; status=$?\n"
    "rm -rf \"$HOME\"\n"
    "exit $status\n";

}  // namespace

class TokenStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void entriesAreWrittenReadAndRemoved() {
    if (qEnvironmentVariableIsSet(withoutKeyring)) QSKIP("runs with a keyring");
    SecureTokenStore store;
    // Relies on the keyring being new: no earlier test may leave an entry under this key.
    QCOMPARE(test::runTask(store.read("cloud_box")), std::nullopt);
    test::runTask(store.write("cloud_box", "one"));
    // A second write to the same key replaces the value rather than adding an entry beside it.
    test::runTask(store.write("cloud_box", "two"));
    test::runTask(store.write("cloud_dropbox", "other"));
    QCOMPARE(test::runTask(store.read("cloud_box")), std::optional<QString>("two"));
    test::runTask(store.remove("cloud_box"));
    test::runTask(store.remove("cloud_box"));  // nothing left to remove is no failure
    QCOMPARE(test::runTask(store.read("cloud_box")), std::nullopt);
    // Removing one key leaves the others alone.
    QCOMPARE(test::runTask(store.read("cloud_dropbox")), std::optional<QString>("other"));
  }

  void sessionsLiveUnderTheirDrivesKey() {
    if (qEnvironmentVariableIsSet(withoutKeyring)) QSKIP("runs with a keyring");
    SecureTokenStore store;
    CloudSessions sessions(store);
    const CloudSession session{CloudTokens{"AT", "RT", 1'700'000'000'000}, "me@example.com"};
    test::runTask(sessions.saveSession(CloudDriveId::googleDrive, session));
    QCOMPARE(test::runTask(sessions.session(CloudDriveId::googleDrive)), std::optional(session));
    // Reads past CloudSessions straight from the store, which pins the key and the JSON form that
    // saved sessions depend on.
    QVERIFY(test::runTask(store.read("cloud_google_drive")).value_or("").contains("\"access_token\":\"AT\""));
    QCOMPARE(test::runTask(sessions.session(CloudDriveId::box)), std::nullopt);

    // Text that is no JSON, JSON that is no object, and a token of the wrong type all read as "no
    // session" instead of throwing, so a damaged entry only means signing in again.
    for (const char* stored : {"not json", "[1]", R"({"tokens":{"access_token":3}})"}) {
      test::runTask(store.write("cloud_yandex", stored));
      QCOMPARE(test::runTask(sessions.session(CloudDriveId::yandex)), std::nullopt);
    }
    test::runTask(sessions.deleteSession(CloudDriveId::googleDrive));
    QCOMPARE(test::runTask(sessions.session(CloudDriveId::googleDrive)), std::nullopt);
  }

  void aRefusingStoreIsReported() {
    if (qEnvironmentVariableIsSet(withoutKeyring)) QSKIP("the parent's half");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child also inherits the private-keyring variable, so its main runs the tests directly
    // and does not start another session.
    env.insert(withoutKeyring, "1");
    // No socket exists at this path, so the child cannot reach any Secret Service.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quilmera-test-bus");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"storeWithoutService"});
    QVERIFY(child.waitForFinished(60'000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    // A skipped test also exits with 0, so the exit code alone would not show that the child's
    // test really ran.
    QVERIFY2(output.contains("PASS   : TokenStoreTest::storeWithoutService()"), qPrintable(output));
  }

  void storeWithoutService() {
    if (!qEnvironmentVariableIsSet(withoutKeyring)) QSKIP("runs in a child without a keyring");
    test::LogCapture log;
    SecureTokenStore store;
    // A failed read is logged and looks like a missing entry, while write and remove throw, since
    // their caller must learn that nothing was stored or deleted.
    QCOMPARE(test::runTask(store.read("cloud_box")), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(TokenStoreError, test::runTask(store.write("cloud_box", "secret-value")));
    QVERIFY_THROWS_EXCEPTION(TokenStoreError, test::runTask(store.remove("cloud_box")));
    QVERIFY(log.all().contains("token store: read failed:"));
    QVERIFY(log.all().contains("token store: write failed:"));
    QVERIFY(log.all().contains("token store: delete failed:"));
    // The log may name the failure but not the token that was to be stored.
    QVERIFY(!log.all().contains("secret-value"));
  }
};

int main(int argc, char** argv) {
  // On the first start the process replaces itself with a private D-Bus session that runs this
  // same program again through the script.
  if (!qEnvironmentVariableIsSet(privateKeyring)) {
    std::vector<char*> args{const_cast<char*>("dbus-run-session"),
                            const_cast<char*>("--"),
                            const_cast<char*>("sh"),
                            const_cast<char*>("-c"),
                            const_cast<char*>(keyringScript),
                            const_cast<char*>("keyring")};
    // "keyring" above becomes the script's $0, so the program and its arguments from here on are
    // exactly its "$@".
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // execvp returns only when it fails, for example without dbus-run-session installed. The lines
    // after it are therefore the error path.
    execvp(args[0], args.data());
    perror("dbus-run-session");
    return 1;
  }
  QCoreApplication app(argc, argv);
  TokenStoreTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "token_store_test.moc"
