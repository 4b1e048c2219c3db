#include <QtTest>

#include <QSGRendererInterface>

#include "core/l10n/l10n.h"
#include "core/theme/theme_state.h"
#include "support/qml_harness.h"

using namespace qlm;

// Under the software renderer (as in ctest) WholeWindowRepaint makes a change of language or of
// theme repaint the whole window at once. The picture after the change must be exactly the
// picture of the same page drawn fresh in the new state: nothing stale left behind, nothing
// hidden, and the repaint itself draws nothing.
class FullRepaintTest : public QObject {
  Q_OBJECT

  static QByteArray page(bool withRepaint) {
    return QByteArray(
               "import QtQuick\nimport Quilmera\n"
               "Rectangle { anchors.fill: parent; color: Theme.background\n"
               "  Flow { anchors.fill: parent\n"
               "    Repeater { model: 80\n"
               "      QlmText { required property int index; width: 70\n"
               "        text: Qlm.tr([\"Cancel\", \"Done\", \"Theme\", \"Appearance\", \"Larger\"][index % "
               "5]) } } }\n") +
           (withRepaint ? "  WholeWindowRepaint {}\n}" : "}");
  }

  static void applyTheme(QmlHarness& h, ThemeSettings::Mode mode) {
    ThemeSettings settings;
    settings.mode = mode;
    h.container().read(themeStateProvider).apply(settings, false, false);
  }

  /// The page drawn in a window of its own, in the current language and the given theme.
  static QImage freshPicture(bool withRepaint, ThemeSettings::Mode mode) {
    QmlHarness h;
    applyTheme(h, mode);
    if (!h.load(page(withRepaint))) qFatal("page did not load: %s", qPrintable(h.warnings().join('\n')));
    return h.window()->grabWindow();
  }

 private slots:
  void init() {
    L10n::instance().load("en");
    QmlHarness probe;
    if (probe.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
      QSKIP("the full repaint only acts under the software renderer");
  }
  void cleanup() { L10n::instance().load("en"); }

  void drawsNothingOfItsOwn() {
    QCOMPARE(freshPicture(true, ThemeSettings::Light), freshPicture(false, ThemeSettings::Light));
  }

  void languageSwitchRepaintsEveryText_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("German") << "de";
    QTest::newRow("Japanese") << "ja";
    QTest::newRow("Arabic") << "ar";
  }
  void languageSwitchRepaintsEveryText() {
    QFETCH(QString, code);
    L10n::instance().load(code);
    const QImage expected = freshPicture(false, ThemeSettings::Light);
    L10n::instance().load("en");

    QmlHarness h;
    applyTheme(h, ThemeSettings::Light);
    QVERIFY(h.load(page(true)));
    const QImage english = h.window()->grabWindow();
    L10n::instance().load(code);
    const QImage switched = h.window()->grabWindow();
    QVERIFY(switched != english);
    QCOMPARE(switched, expected);
  }

  void themeChangeRepaintsEveryText() {
    const QImage expected = freshPicture(false, ThemeSettings::Dark);
    QmlHarness h;
    applyTheme(h, ThemeSettings::Light);
    QVERIFY(h.load(page(true)));
    h.window()->grabWindow();
    applyTheme(h, ThemeSettings::Dark);
    QCOMPARE(h.window()->grabWindow(), expected);
  }
};

QTEST_MAIN(FullRepaintTest)
#include "full_repaint_test.moc"
