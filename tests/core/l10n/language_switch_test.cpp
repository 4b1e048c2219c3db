/*
 * Changes the language through the controller of a QML harness and looks at the result in three
 * places: the live items, the loaded texts in L10n and the stored preference. L10n is one instance
 * shared by all tests, while each test makes its own harness.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "core/l10n/l10n.h"
#include "core/l10n/language_controller.h"
#include "support/qml_harness.h"
#include "support/run_task.h"

using namespace qlm;

// A language change re-translates every text in place, keeps open sheets open, mirrors the
// layout for Arabic and Persian, and a failing change leaves everything as it was.
class LanguageSwitchTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test starts from English and hands English back, whatever it loaded in between.
  void init() { L10n::instance().load("en"); }
  void cleanup() { L10n::instance().load("en"); }

  void retranslatesInPlaceAndKeepsSheetsOpen() {
    QmlHarness h;
    // The page copies its mirroring into a plain property, which can then be read by name from
    // C++.
    QQuickItem* root = h.load(
        "import QtQuick\nimport Quilmera\nItem { id: page; anchors.fill: parent\n"
        "LayoutMirroring.enabled: L10n.isRtl; LayoutMirroring.childrenInherit: true\n"
        "readonly property bool mirrored: LayoutMirroring.enabled\n"
        "QlmText { objectName: 'label'; text: Qlm.tr(\"Cancel\") }\n"
        "QlmText { objectName: 'count'; text: Qlm.tr(\"%@ tracks added\", [12]) }\n"
        "QlmSheet { id: s; objectName: 'sheet'; SheetHeader { width: parent.width; title: Qlm.tr(\"Theme\") "
        "} }\n"
        "Component.onCompleted: s.open() }");
    QVERIFY(root);
    auto* sheet = root->findChild<QObject*>("sheet");
    // The sheet must be fully open before the switch, or its staying open would prove nothing.
    QTRY_VERIFY(sheet->property("opened").toBool());
    auto& languages = h.container().read(languageControllerProvider);
    QCoro::waitFor(languages.set("de"));
    QCOMPARE(QmlHarness::find(root, "label")->property("text").toString(), "Abbrechen");
    // The argument 12 has to be filled in again in the new text, not just the words replaced.
    QCOMPARE(QmlHarness::find(root, "count")->property("text").toString(), "12 Titel hinzugefügt");
    QVERIFY(sheet->property("opened").toBool());
    QCOMPARE(h.preferences().getString("app_language"), "de");
    QCoro::waitFor(languages.set("fa"));
    QCOMPARE(QmlHarness::find(root, "label")->property("text").toString(), "لغو");
    QVERIFY(root->property("mirrored").toBool());
    QVERIFY(sheet->property("opened").toBool());
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
  }

  void failingSwitchChangesNothing() {
    QmlHarness h;
    auto& languages = h.container().read(languageControllerProvider);
    // Starts from a language other than English, so keeping the old one differs from falling back
    // to English.
    QCoro::waitFor(languages.set("ja"));
    // Made after the change to ja, so it counts only signals of the failing change.
    QSignalSpy changed(&languages, &LanguageController::codeChanged);
    QVERIFY_THROWS_EXCEPTION(L10nLoadError, qlm::test::runTask(languages.set("xx")));
    QCOMPARE(languages.code(), "ja");
    QCOMPARE(L10n::instance().code(), "ja");
    QCOMPARE(h.preferences().getString("app_language"), "ja");
    QCOMPARE(changed.count(), 0);
  }

  void startupUsesTheStoredChoiceWithoutStoringTheResolvedOne() {
    QmlHarness h;
    LanguageController::loadAtStartup(h.preferences());
    // Storing the resolved language would make it look like a choice of the user's.
    QVERIFY(!h.preferences().contains("app_language"));
    QCoro::waitFor(h.preferences().setString("app_language", "ko"));
    LanguageController::loadAtStartup(h.preferences());
    QCOMPARE(L10n::instance().code(), "ko");
  }
};

QTEST_MAIN(LanguageSwitchTest)
#include "language_switch_test.moc"
