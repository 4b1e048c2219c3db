// The program the desktop opens mailto addresses with, found from the association lists and the
// installed desktop files of a desktop laid out in a temporary folder.

#include <QtTest>

#include "features/settings/desktop_handler.h"

using namespace qlm;

namespace {

// Each row of the table lays out a small desktop in a fresh temporary folder, as desktop entries
// and association lists, and asks desktopHandlerFor which desktop file opens mailto addresses. The
// folders go in as a DesktopPlaces value, so those rows do not depend on the environment. A
// separate test sets the XDG variables and checks how desktopPlacesFromEnvironment turns them into
// such a value. An empty string is the expected answer when no program qualifies.
const QString kMailto = QStringLiteral("x-scheme-handler/mailto");
// Mailto stands second in the MimeType list, so the list has to be split to find it. The closing
// newline lets a row append one more key to the same group, as the Hidden row does.
const QByteArray kMailProgram =
    "[Desktop Entry]\nType=Application\nMimeType=text/x-vcard;x-scheme-handler/mailto;\n";
const QByteArray kOtherProgram = "[Desktop Entry]\nType=Application\nMimeType=text/plain;\n";

// A file of the desktop: its path below the folder ("share/applications/a.desktop") and content.
using DesktopFile = std::pair<QString, QByteArray>;

}  // namespace

class DesktopHandlerTest : public QObject {
  Q_OBJECT
 private slots:
  void findsTheProgramAsTheDesktopDoes_data() {
    QTest::addColumn<QList<DesktopFile>>("files");
    QTest::addColumn<QString>("found");
    // Stops at the equals sign: each row adds its own file names and a newline to make a whole
    // list file.
    const QString mailDefault = "[Default Applications]\nx-scheme-handler/mailto=";

    QTest::newRow("nothing installed") << QList<DesktopFile>{} << QString();
    QTest::newRow("only other programs")
        << QList<DesktopFile>{{"share/applications/edit.desktop", kOtherProgram}} << QString();
    QTest::newRow("a program declares it")
        << QList<DesktopFile>{{"share/applications/edit.desktop", kOtherProgram},
                              {"share/applications/mail.desktop", kMailProgram}}
        << "mail.desktop";
    // Both programs declare the type and a-mail sorts first, so b-mail can win only because the
    // config folder is searched before etc.
    QTest::newRow("the user's default wins")
        << QList<DesktopFile>{{"share/applications/a-mail.desktop", kMailProgram},
                              {"share/applications/b-mail.desktop", kMailProgram},
                              {"etc/mimeapps.list", (mailDefault + "a-mail.desktop\n").toUtf8()},
                              {"config/mimeapps.list", (mailDefault + "b-mail.desktop\n").toUtf8()}}
        << "b-mail.desktop";
    // The names are tried from left to right: gone.desktop has no file in either data folder, so
    // mail.desktop is taken.
    QTest::newRow("a default that is not installed is passed over")
        << QList<DesktopFile>{{"share/applications/mail.desktop", kMailProgram},
                              {"config/mimeapps.list",
                               (mailDefault + "gone.desktop;mail.desktop\n").toUtf8()}}
        << "mail.desktop";
    QTest::newRow("the desktop's own list before the plain one")
        << QList<DesktopFile>{{"share/applications/a-mail.desktop", kMailProgram},
                              {"share/applications/b-mail.desktop", kMailProgram},
                              {"config/mimeapps.list", (mailDefault + "a-mail.desktop\n").toUtf8()},
                              {"config/gnome-mimeapps.list", (mailDefault + "b-mail.desktop\n").toUtf8()}}
        << "b-mail.desktop";
    // edit.desktop declares only text/plain, so the answer can come only from the list, which lies
    // in a data folder here.
    QTest::newRow("an added association opens it")
        << QList<DesktopFile>{{"share/applications/edit.desktop", kOtherProgram},
                              {"data/applications/mimeapps.list",
                               "[Added Associations]\nx-scheme-handler/mailto=edit.desktop;\n"}}
        << "edit.desktop";
    QTest::newRow("a removed association does not")
        << QList<DesktopFile>{{"share/applications/mail.desktop", kMailProgram},
                              {"config/mimeapps.list",
                               "[Removed Associations]\nx-scheme-handler/mailto=mail.desktop;\n"}}
        << QString();
    QTest::newRow("a hidden program does not")
        << QList<DesktopFile>{{"share/applications/mail.desktop", kMailProgram + "Hidden=true\n"}}
        << QString();
    // The user's file has no MimeType at all; it must still end the search for that name before
    // the system's copy is reached.
    QTest::newRow("the user's file hides the system's of that name")
        << QList<DesktopFile>{{"share/applications/mail.desktop", kMailProgram},
                              {"data/applications/mail.desktop", "[Desktop Entry]\nHidden=true\n"}}
        << QString();
    // A program's id is its path below applications with the slash turned into a dash:
    // kde4/kmail.desktop becomes kde4-kmail.desktop.
    QTest::newRow("a program in a subfolder")
        << QList<DesktopFile>{{"share/applications/kde4/kmail.desktop", kMailProgram},
                              {"config/mimeapps.list", (mailDefault + "kde4-kmail.desktop\n").toUtf8()}}
        << "kde4-kmail.desktop";
  }
  void findsTheProgramAsTheDesktopDoes() {
    QFETCH(QList<DesktopFile>, files);
    QFETCH(QString, found);
    QTemporaryDir root;
    for (const auto& [path, content] : files) {
      // Opening a file for writing does not create its folders, so they are made first.
      QVERIFY(QDir().mkpath(QFileInfo(root.filePath(path)).path()));
      QFile file(root.filePath(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    // The order is the precedence: config before etc, data before share. The name gnome selects
    // gnome-mimeapps.list.
    const DesktopPlaces places{{root.filePath("config"), root.filePath("etc")},
                               {root.filePath("data"), root.filePath("share")},
                               {"gnome"}};
    QCOMPARE(desktopHandlerFor(places, kMailto), found);
  }

  void thePlacesComeFromTheEnvironment() {
    qputenv("XDG_CONFIG_HOME", "/c");
    // The relative entry is expected to be dropped, leaving /e1 and /e2 after the user's own
    // folder.
    qputenv("XDG_CONFIG_DIRS", "/e1:relative:/e2");
    qputenv("XDG_DATA_HOME", "/d");
    // Left unset so that the two default system folders show up in dataDirs.
    qunsetenv("XDG_DATA_DIRS");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const DesktopPlaces places = desktopPlacesFromEnvironment();
    QCOMPARE(places.configDirs, QStringList({"/c", "/e1", "/e2"}));
    QCOMPARE(places.dataDirs, QStringList({"/d", "/usr/local/share", "/usr/share"}));
    // The names come out in lower case, as the prefixes of the list files are written.
    QCOMPARE(places.desktops, QStringList({"ubuntu", "gnome"}));
  }
};

QTEST_GUILESS_MAIN(DesktopHandlerTest)
#include "desktop_handler_test.moc"
