/*
 * Derives the application's support and local data folders from sets of environment variables, and
 * maps folders from the roaming data root to the local one. Each check is a pair of slots: the one
 * ending in _data fills a table, and Qt Test then runs its partner once per row. The environments
 * are built by hand, so the results do not depend on the machine's own variables.
 */
#include <QtTest>

#include "core/storage/app_folders.h"

namespace {

// Starts from an empty environment, not the system's, so a variable left out of the list really is
// unset.
QProcessEnvironment envOf(std::initializer_list<std::pair<QString, QString>> vars) {
  QProcessEnvironment env;
  for (const auto& [k, v] : vars) env.insert(k, v);
  return env;
}

}  // namespace

class AppFoldersTest : public QObject {
  Q_OBJECT
 private slots:
  void foldersFollowTheEnvironment_data() {
    QTest::addColumn<QProcessEnvironment>("env");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("local");
    QTest::newRow("both set") << envOf({{"APPDATA", "/t/roaming"}, {"LOCALAPPDATA", "/t/local"}})
                              << "/t/roaming/com.tessaran/Quilmera"
                              << "/t/local/com.tessaran/Quilmera";
    // Any slashes at the end are dropped before joining, so "/t/local//" gives a path with single
    // slashes.
    QTest::newRow("trailing slashes") << envOf({{"APPDATA", "/t/roaming/"}, {"LOCALAPPDATA", "/t/local//"}})
                                      << "/t/roaming/com.tessaran/Quilmera"
                                      << "/t/local/com.tessaran/Quilmera";
    // Without LOCALAPPDATA the local folder falls back to the roaming one.
    QTest::newRow("only APPDATA") << envOf({{"APPDATA", "/t/roaming"}}) << "/t/roaming/com.tessaran/Quilmera"
                                  << "/t/roaming/com.tessaran/Quilmera";
    QTest::newRow("xdg data home") << envOf({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}})
                                   << "/x/data/com.tessaran/Quilmera"
                                   << "/x/data/com.tessaran/Quilmera";
    QTest::newRow("xdg default") << envOf({{"HOME", "/home/u"}})
                                 << "/home/u/.local/share/com.tessaran/Quilmera"
                                 << "/home/u/.local/share/com.tessaran/Quilmera";
    // With "rel" ignored, the result is the same as in the row above, built from HOME.
    QTest::newRow("relative xdg is ignored") << envOf({{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}})
                                             << "/home/u/.local/share/com.tessaran/Quilmera"
                                             << "/home/u/.local/share/com.tessaran/Quilmera";
  }
  void foldersFollowTheEnvironment() {
    QFETCH(QProcessEnvironment, env);
    QFETCH(QString, support);
    QFETCH(QString, local);
    const auto folders = qlm::AppFolders::fromEnvironment(env);
    QCOMPARE(folders.supportDir(), support);
    QCOMPARE(folders.localDataDir(), local);
  }

  void localRootMovesOnlyFoldersStrictlyBelowAppData_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below") << "/t/roaming/a/b"
                           << "/t/local/a/b";
    QTest::newRow("outside") << "/elsewhere/a"
                             << "/elsewhere/a";
    QTest::newRow("appdata itself") << "/t/roaming"
                                    << "/t/roaming";
    // A plain prefix test would accept this folder and turn it into "/t/local2/a"; the match must
    // end at a separator.
    QTest::newRow("sibling with the same prefix") << "/t/roaming2/a"
                                                  << "/t/roaming2/a";
    QTest::newRow("other letter case is another folder") << "/t/Roaming/a"
                                                         << "/t/Roaming/a";
    // The text begins with "/t/roaming/" but the path means "/t/x". It comes back as given, not
    // even tidied.
    QTest::newRow("escaping with dot dot") << "/t/roaming/../x"
                                           << "/t/roaming/../x";
  }
  void localRootMovesOnlyFoldersStrictlyBelowAppData() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    const auto env = envOf({{"APPDATA", "/t/roaming"}, {"LOCALAPPDATA", "/t/local"}});
    QCOMPARE(qlm::AppFolders::localRootFor(folder, env), expected);
    // With no local root to move to, the same folder must come back unchanged, even in the "below"
    // row.
    QCOMPARE(qlm::AppFolders::localRootFor(folder, envOf({{"APPDATA", "/t/roaming"}})), folder);
  }
};

QTEST_GUILESS_MAIN(AppFoldersTest)
#include "app_folders_test.moc"
