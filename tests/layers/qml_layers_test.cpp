/*
 * Builds small application trees in a temporary folder, compares the problem lines that
 * qmlLayerProblems returns for them with the expected ones, and holds the real app/ folder to the
 * same rules. Each fake case starts from kTree, which breaks no rule, and gives only the files it
 * replaces or adds; withFiles merges the two and fakeTrees writes the result to disk. An expected
 * text is matched as a part of its line, so a row may leave out what another row spells in full.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "qml_layer_check.h"
#include "support/source_dir.h"

using qlm::test::qmlLayerProblems;

namespace {

// A tiny application tree: features a (which USES b), b and c, and a type in each layer.
const QStringList kTree = {
    "CMakeLists.txt",
    "qlm_layer(qlm_core core)\n"
    "# qlm_feature(c USES a) is a comment, not a line\n"
    "qlm_feature(a\n  USES b\n  PUBLISHES a_state.h)\n"
    "qlm_feature(b)\n"
    "qlm_feature(c)\n",
    "core/theme/Look.qml",
    "import QtQuick\nItem {}\n",
    "shared/widgets/Button.qml",
    "import QtQuick\nimport Quilmera\nRectangle { color: Look.color }\n",
    "shared/navigation/place.h",
    "struct Place {\n  Q_GADGET\n  QML_VALUE_TYPE(place)\n};\n",
    "features/b/BView.qml",
    "import Quilmera\nButton { property place where }\n",
    "features/b/b_state.h",
    "class BState : public QObject {\n  Q_OBJECT\n  QML_NAMED_ELEMENT(Bees)\n  QML_SINGLETON\n};\n"
    "class Cee : public QObject {\n  Q_OBJECT\n  enum class Kind { one };\n  QML_ELEMENT\n};\n",
    "features/a/AScreen.qml",
    "import Quilmera\nBView {\n  visible: Bees.ready; Cee {} Look {}\n"
    "  Loader { source: \"qrc:/Quilmera/features/b/BView.qml\" }\n"
    "  Loader { source: \"parts/APart.qml\" } // \"../c/CScreen.qml\" in a comment\n}\n",
    "features/a/parts/APart.qml",
    "Item { Component.onCompleted: Qt.createComponent(\"../../b/BView.qml\") }\n",
    "features/c/CScreen.qml",
    "// AScreen and Bees are named here only in a comment\n"
    "Item {\n  /* BView { } */\n  property string label: \"AScreen\" + 'Bees'\n"
    "  property int kind: Text.AScreen\n  Button {}\n}\n",
    "Main.qml",
    "import Quilmera\nItem { AScreen {} CScreen {} }\n",
};

// `tree` with the files of `changes` (path, content, ...) replaced or added.
QStringList withFiles(QStringList tree, const QStringList& changes) {
  // Both lists alternate path and content, hence the step of two; a last path without content is
  // left out instead of being read past the end.
  for (qsizetype i = 0; i + 1 < changes.size(); i += 2) {
    const qsizetype at = tree.indexOf(changes[i]);
    // indexOf searches contents as well as paths, and only an even index is a path.
    // "core/theme/Look.qml" is found at 2, so the content at 3 is replaced; "features/d/DView.qml"
    // gives -1 and is appended as a new pair.
    if (at >= 0 && at % 2 == 0)
      tree[at + 1] = changes[i + 1];
    else
      tree << changes[i] << changes[i + 1];
  }
  return tree;
}

}  // namespace

class QmlLayersTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs on the source tree itself, so a screen or a USES line that breaks a layer fails here,
  // with the problems as the message.
  void theApplicationsScreensKeepToTheirLayers() {
    const QStringList problems = qmlLayerProblems(qlm::test::sourceDir() + "/app");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
  }

  void fakeTrees_data() {
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("expected");  // a part of each problem, in order
    // The unchanged tree also shows what must not count: the commented qlm_feature line, the names
    // in comments and texts of CScreen.qml, and Text.AScreen after a dot.
    QTest::newRow("uses that the layers allow") << QStringList{} << QStringList{};
    // Bees is the name that QML_NAMED_ELEMENT gives to BState; the message must use that name, as
    // QML does, and not the class name.
    QTest::newRow("the kit uses a feature's C++ type")
        << QStringList{"shared/widgets/Button.qml", "Rectangle { visible: Bees.ready }\n"}
        << QStringList{
               "shared/widgets/Button.qml (the kit) uses Bees of features/b/b_state.h (feature b): "
               "the kit may not see feature b"};
    // Cee has an enum class in its body before QML_ELEMENT, so the name must come from the
    // enclosing class and not from Kind.
    QTest::newRow("the kit uses a feature's class registered by its own name")
        << QStringList{"shared/widgets/Button.qml", "Rectangle { Cee {} }\n"}
        << QStringList{"shared/widgets/Button.qml (the kit) uses Cee of features/b/b_state.h"};
    QTest::newRow("core uses the kit")
        << QStringList{"core/theme/Look.qml", "Item { Button {} }\n"}
        << QStringList{"core/theme/Look.qml (core) uses Button of shared/widgets/Button.qml (the kit)"};
    QTest::newRow("a feature uses one that it does not USE")
        << QStringList{"features/c/CScreen.qml", "Item { AScreen {} }\n"}
        << QStringList{
               "features/c/CScreen.qml (feature c) uses AScreen of features/a/AScreen.qml (feature a): "
               "add a to the USES of c"};
    // The new b_state.h registers neither Bees nor Cee, which AScreen.qml still names. Only the
    // use of spot is expected, so a name that no file registers is no problem by itself.
    QTest::newRow("a value type of a feature in the kit")
        << QStringList{"features/b/b_state.h", "struct Spot {\n  Q_GADGET\n  QML_VALUE_TYPE(spot)\n};\n",
                       "shared/widgets/Button.qml", "Item { property spot at }\n"}
        << QStringList{"shared/widgets/Button.qml (the kit) uses spot of features/b/b_state.h"};
    // The two USES lines allow each use by itself, so the circle is the only problem: one line
    // that lists both steps with the file behind each.
    QTest::newRow("features that USE each other in a circle")
        << QStringList{"CMakeLists.txt", "qlm_feature(a USES b)\nqlm_feature(b USES a)\nqlm_feature(c)\n",
                       "features/b/BView.qml", "Item { AScreen {} }\n"}
        << QStringList{
               "circle in QML: a uses b (features/a/AScreen.qml uses BView), "
               "b uses a (features/b/BView.qml uses AScreen)"};
    // This path has qt/qml/ before the module name, unlike those in kTree, and must lead to the
    // same file.
    QTest::newRow("the kit loads a feature's file by its resource path")
        << QStringList{"shared/widgets/Button.qml",
                       "Item { Loader { source: \"qrc:/qt/qml/Quilmera/features/b/BView.qml\" } }\n"}
        << QStringList{
               "shared/widgets/Button.qml (the kit) loads features/b/BView.qml (feature b) by its path: "
               "the kit may not see feature b"};
    // The path counts from the folder of the file that names it: ../a/AScreen.qml in features/c is
    // features/a/AScreen.qml. Single quotes mark a text as double ones do.
    QTest::newRow("a feature makes a component of one that it does not USE")
        << QStringList{"features/c/CScreen.qml",
                       "Item { property var made: Qt.createComponent('../a/AScreen.qml') }\n"}
        << QStringList{
               "features/c/CScreen.qml (feature c) loads features/a/AScreen.qml (feature a) by its path: "
               "add a to the USES of c"};
    QTest::newRow("core loads the kit through a module path without its qrc")
        << QStringList{"core/theme/Look.qml", "Loader { source: \":/Quilmera/shared/widgets/Button.qml\" }\n"}
        << QStringList{"core/theme/Look.qml (core) loads shared/widgets/Button.qml (the kit)"};
    QTest::newRow("a path that names no file")
        << QStringList{"features/c/CScreen.qml", "Loader { source: \"Gone.qml\" }\n"}
        << QStringList{"features/c/CScreen.qml loads features/c/Gone.qml, which is no QML file"};
    // Only the second step of the circle is given here: a load by path must close a circle just as
    // a named type does.
    QTest::newRow("features that load each other in a circle")
        << QStringList{"CMakeLists.txt", "qlm_feature(a USES b)\nqlm_feature(b USES a)\nqlm_feature(c)\n",
                       "features/b/BView.qml", "Loader { source: \"../a/AScreen.qml\" }\n"}
        << QStringList{"b uses a (features/b/BView.qml loads features/a/AScreen.qml)"};
    QTest::newRow("QML in a feature folder without its line")
        << QStringList{"features/d/DView.qml", "Item {}\n"}
        << QStringList{"features/d/DView.qml lies in features/d, which has no qlm_feature(d ...) line"};
  }

  void fakeTrees() {
    QFETCH(QStringList, changes);
    QFETCH(QStringList, expected);
    // The folder is removed with this object, so no row sees the files of another.
    QTemporaryDir dir;
    const QStringList tree = withFiles(kTree, changes);
    for (qsizetype i = 0; i + 1 < tree.size(); i += 2) {
      const QString path = dir.filePath(tree[i]);
      // QFile creates no folders, so the parent must exist before open.
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      // The file is closed at the end of each turn, so its content is on disk before the check
      // reads the tree.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(tree[i + 1].toUtf8());
    }
    const QStringList problems = qmlLayerProblems(dir.path());
    // The sizes are compared first: a surplus problem would go unseen by the loop below, and a
    // missing one would make it read past the end.
    QVERIFY2(problems.size() == expected.size(), qPrintable(problems.join(u'\n')));
    for (qsizetype i = 0; i < expected.size(); ++i)
      QVERIFY2(problems[i].contains(expected[i]), qPrintable(problems[i]));
  }
};

QTEST_MAIN(QmlLayersTest)
#include "qml_layers_test.moc"
