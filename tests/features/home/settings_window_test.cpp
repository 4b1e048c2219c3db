// The settings section in the real window: every row of the main list and what its tap opens,
// the advanced page with the crossfade slider and its reset on a section change, the language
// picker that stays open while the whole window changes language and direction, the theme sheet,
// the about dialog, "Contact Us" without a mail program ("Oops!" and Copy), and backup with an
// empty library. Any warning fails the test.

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/playback/crossfade_seconds.h"
#include "features/settings/app_version.h"
#include "features/settings/mail_launcher.h"
#include "features/settings/settings_state.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

// The rows of the main list, top to bottom.
const QStringList kRows{"equalizerRow", "advancedRow", "languagesRow", "themeRow",
                        "contactRow",   "backupRow",   "restoreRow",   "aboutRow"};

void openSettings(WindowSession& s) {
  QTest::keyClick(&s.window(), Qt::Key_Comma, Qt::ControlModifier);
  QTRY_VERIFY(s.find("settingsScreen") != nullptr);
  QTRY_VERIFY(s.find("aboutRow") != nullptr);
}

// Presses the button of the open alert that reads `label`, once the alert has settled.
void pressAlertButton(WindowSession& s, const QString& label) {
  QQuickItem* button = nullptr;
  QTRY_VERIFY((button = s.typed("AlertButton", "label", label)) != nullptr);
  s.clickWhenStill(button);  // once the dialog has scaled in
  QTRY_VERIFY(s.typed("AlertButton", "label", label) == nullptr);
}

QQuickItem* pickerRow(WindowSession& s, const char* property, const QVariant& value) {
  for (QQuickItem* row : s.all("languageRow"))
    if (row->property(property) == value) return row;
  return nullptr;
}

QString firstPickerCode(WindowSession& s) {
  QQuickItem* first = pickerRow(s, "index", 0);
  return first ? first->property("code").toString() : QString();
}

}  // namespace

class SettingsWindowTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() {
    QTest::failOnWarning(QRegularExpression("^(?!\\s*OpenType support missing for \"Roboto\")"));
  }

  void mainListAdvancedPageAndItsReset() {
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    openSettings(s);
    double lastY = -1;
    for (const QString& name : kRows) {
      QQuickItem* row = s.find(name);
      QVERIFY2(row, qPrintable(name));
      const double y = row->mapToScene({0, 0}).y();
      QVERIFY2(y > lastY, qPrintable(name));
      QVERIFY(row->height() >= 64);
      lastY = y;
    }
    test::shoot(s.window(), "settings");

    // The equalizer row opens the floating panel; Escape closes it.
    s.click(s.find("equalizerRow"));
    QTRY_VERIFY(s.c().read(equalizerVisibleProvider).get());
    QTest::keyClick(&s.window(), Qt::Key_Escape);
    QTRY_VERIFY(!s.c().read(equalizerVisibleProvider).get());

    // The advanced page: the middle of the slider is six seconds, stored at once.
    s.click(s.find("advancedRow"));
    QTRY_VERIFY(s.find("advancedSettingsPage") != nullptr);
    QVERIFY(s.find("aboutRow") == nullptr);
    QQuickItem* slider = s.find("crossfadeSlider");
    QVERIFY(slider);
    s.click(slider, 0.5);
    QTRY_COMPARE(s.c().read(crossfadeSecondsProvider).seconds(), 6);
    QCOMPARE(s.c().read(sharedPreferencesProvider).getInt("crossfade_seconds"), std::optional<qint64>(6));
    s.click(s.find("durationSwitch"));
    QTRY_COMPARE(s.c().read(sharedPreferencesProvider).getBool("show_duration"), std::optional<bool>(false));
    s.click(s.find("durationSwitch"));
    QTRY_COMPARE(s.c().read(sharedPreferencesProvider).getBool("show_duration"), std::optional<bool>(true));
    test::shoot(s.window(), "settings-advanced");

    // Another section and back: the main list again.
    QTest::keyClick(&s.window(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(s.find("settingsScreen") == nullptr);
    openSettings(s);
    QVERIFY(s.find("advancedSettingsPage") == nullptr);
    QVERIFY(!s.c().read(advancedSettingsOpenProvider).get());

    // The back button returns to the list too.
    s.click(s.find("advancedRow"));
    QTRY_VERIFY(s.find("advancedBack") != nullptr);
    s.click(s.find("advancedBack"));
    QTRY_VERIFY(s.find("aboutRow") != nullptr);
    QVERIFY(s.find("advancedSettingsPage") == nullptr);
  }

  // Another language from the picker: the picker stays open with Persian first, the window turns right to
  // left (or back) and every row reads the new language; the check-marked row closes the picker.
  void languagePickerSwitchesTheWholeWindow() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    const QString start = L10n::instance().code();
    openSettings(s);
    s.click(s.find("languagesRow"));
    QTRY_COMPARE(s.all("languageRow").size(), 19);
    QCOMPARE(firstPickerCode(s), start);
    QVERIFY(pickerRow(s, "index", 0)->property("current").toBool());
    test::shoot(s.window(), "settings-languages");

    // Arabic lies near the top, in view; from Arabic itself, German.
    const QString other = start == "ar" ? "de" : "ar";
    QQuickItem* row = pickerRow(s, "code", other);
    QVERIFY(row);
    s.clickWhenStill(row);
    QTRY_COMPARE(L10n::instance().code(), other);
    QTRY_COMPARE(firstPickerCode(s), other);
    QCOMPARE(s.all("languageRow").size(), 19);
    QCOMPARE(L10n::instance().isRtl(), other == "ar");
    QTRY_COMPARE(s.find("languagesRow")->property("value").toString(),
                 s.c().read(settingsStateProvider).languageName());
    QTRY_COMPARE(s.find("aboutRow")->property("title").toString(), L10n::instance().lookup("About"));
    QVERIFY(s.find("aboutRow")->property("title").toString() != QString("About"));
    test::shoot(s.window(), "settings-languages-switched");

    s.click(pickerRow(s, "index", 0));
    QTRY_VERIFY(s.find("languagePicker") == nullptr);
    QCOMPARE(L10n::instance().code(), other);
    s.c().read(settingsStateProvider).pickLanguage(start);
    QTRY_COMPARE(L10n::instance().code(), start);
  }

  void themeSheetAndAboutDialog() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    openSettings(s);
    s.click(s.find("themeRow"));
    QTRY_VERIFY(s.typed("SheetHeader", "title", L10n::instance().lookup("Theme")) != nullptr);
    test::shoot(s.window(), "settings-theme");
    QTest::keyClick(&s.window(), Qt::Key_Escape);
    QTRY_VERIFY(s.typed("SheetHeader", "title", L10n::instance().lookup("Theme")) == nullptr);

    s.click(s.find("aboutRow"));
    QTRY_VERIFY(s.typed("QlmAlert", "title", QString("Quilmera")) != nullptr);
    QVERIFY(s.typed("QlmAlert", "title", QString("Quilmera"))
                ->property("message")
                .toString()
                .contains(appVersion()));
    test::shoot(s.window(), "settings-about");
    pressAlertButton(s, L10n::instance().lookup("Done"));
  }

  // No mail program: "Oops!" with the address; "Copy" puts exactly it on the clipboard.
  void contactUsWithoutAMailProgram() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    QList<QUrl> mailed;
    s.c().override(mailLauncherProvider,
                   std::make_shared<MailLauncher>(MailLauncher{[&mailed](QUrl uri) -> Task<bool> {
                     mailed << uri;
                     co_return false;
                   }}));
    openSettings(s);
    QSignalSpy notices(&s.c().read(noticeServiceProvider), &NoticeService::noticeShown);
    s.click(s.find("contactRow"));
    QTRY_VERIFY(s.typed("QlmAlert", "title", L10n::instance().lookup("Oops!")) != nullptr);
    QCOMPARE(mailed.size(), 1);
    const QString address = s.c().read(settingsStateProvider).supportAddress();
    QCOMPARE(mailed.first().scheme(), QString("mailto"));
    QCOMPARE(mailed.first().path(), address);
    QVERIFY(s.typed("QlmAlert", "title", L10n::instance().lookup("Oops!"))
                ->property("message")
                .toString()
                .endsWith(address));
    test::shoot(s.window(), "settings-contact-oops");
    QGuiApplication::clipboard()->clear();
    pressAlertButton(s, L10n::instance().lookup("Copy"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), address);
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(), L10n::instance().lookup("Copied"));
  }

  void backupWithAnEmptyLibrarySaysSo() {
    WindowSession s(env_.folders());
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    openSettings(s);
    QSignalSpy notices(&s.c().read(noticeServiceProvider), &NoticeService::noticeShown);
    s.click(s.find("backupRow"));
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(), L10n::instance().lookup("No Tracks"));
  }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
