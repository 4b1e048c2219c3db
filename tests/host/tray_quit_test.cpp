/*
 * Plays the desktop panel's part on a private D-Bus session: it claims the tray watcher's name,
 * starts the player under a virtual X server and waits for one icon to register. The test then
 * talks to that icon through gdbus, reading its tooltip and menu and clicking "Quit". Clean exit
 * and the preferences file on disk are checked last.
 */
#include <QtTest>

#include <QRegularExpression>
#include <QStandardPaths>

#include "fake_status_notifier_watcher.h"
#include "quilmera_process.h"
#include "support/private_session_bus.h"
#include "support/tone_files.h"

using qlm::test::PlayerHome;
using qlm::test::QuilmeraProcess;

namespace {

// A file that can't be opened reads as empty, so a `contains` check on it is simply false.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The real program on an X server with a desktop panel that shows tray icons: the icon is there
// with its tooltip and menu, and the menu's "Quit" ends the program with its settings saved.
class TrayQuitTest : public QObject {
  Q_OBJECT
 private slots:
  void theTraysQuitEndsTheProgramWithTheSettingsSaved() {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) QSKIP("needs xvfb-run");
    qlm::test::PrivateSessionBus bus;
    QVERIFY(bus.isUp());
    QObject panel;
    auto* watcher = new qlm::test::FakeStatusNotifierWatcher(&panel);
    // ExportAdaptors publishes the adaptors that are children of `panel`, and the object is
    // registered before the name so that whoever sees the name finds it.
    QVERIFY(
        bus.connection().registerObject("/StatusNotifierWatcher", &panel, QDBusConnection::ExportAdaptors));
    QVERIFY(bus.connection().registerService("org.kde.StatusNotifierWatcher"));

    PlayerHome home;
    QTemporaryDir music;
    const QString song = qlm::test::makeTone(music.path(), "Song.mp3", 30);
    QProcessEnvironment desktop;
    desktop.insert("DBUS_SESSION_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    desktop.insert("QT_QPA_PLATFORM", "xcb");
    QuilmeraProcess quilmera(home, desktop);
    // `-a` lets xvfb-run pick a free display number, so a display already in use does not stop the
    // run.
    quilmera.startUnder({"xvfb-run", "-a", "-s", "-screen 0 1600x1000x24"}, {song});
    QVERIFY2(quilmera.waitForOutput("first frame drawn"), quilmera.output().constData());
    QTRY_COMPARE_WITH_TIMEOUT(watcher->items().size(), 1, 10000);
    const QString item = watcher->items().first();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.roaming() + "/preferences.json") &&
                                 readFile(home.roaming() + "/preferences.json").contains("last_session_ids"),
                             20000);

    const auto call = [&](const QString& path, const QStringList& method) {
      return bus.run(
          "gdbus",
          QStringList{"call", "--session", "--dest", item, "--object-path", path, "--method"} + method);
    };
    QVERIFY(call("/StatusNotifierItem",
                 {"org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "ToolTip"})
                .contains("'Quilmera'"));
    // Parent 0 is the menu's root, depth -1 takes all levels, and `--` keeps gdbus from reading -1
    // as an option.
    const QString layout = call("/MenuBar", {"com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
    QStringList labels;
    for (const auto& m : QRegularExpression("'label': <'([^']*)'>").globalMatch(layout))
      labels << m.captured(1);
    QCOMPARE(labels, (QStringList{"Show", "Play / Pause", "Next", "Previous", "Quit"}));
    // `[^}]*` cannot leave an entry's property map, so the number belongs to Quit itself: `(5,
    // {'label': <'Quit'>` gives "5".
    const QString quitId =
        QRegularExpression("\\((\\d+), \\{[^}]*'label': <'Quit'>").match(layout).captured(1);
    QVERIFY(!quitId.isEmpty());

    call("/MenuBar", {"com.canonical.dbusmenu.Event", "--", quitId, "clicked", "<0>", "0"});
    QVERIFY2(quilmera.waitForExit(10000), quilmera.output().constData());
    QVERIFY(quilmera.exitedWith(0));
    QVERIFY2(quilmera.output().contains("qlm.engine") && !quilmera.output().contains("Segmentation"),
             quilmera.output().constData());
    QVERIFY(readFile(home.roaming() + "/preferences.json").contains("last_session_state"));
  }
};

QTEST_GUILESS_MAIN(TrayQuitTest)
#include "tray_quit_test.moc"
