// First-run onboarding in the real window: the welcome page before any main window, Enter to the
// personalize page (a second Enter while the pages turn does nothing), the page turn's direction,
// a language picked in place with the list's order and scroll position kept, the whole page
// scrolling in a low window, a restart that begins again with the choices kept, "Continue" to the
// main window, and a later start that goes straight there.

#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/prefs/preference_store.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_state.h"
#include "features/onboarding/onboarding_controller.h"
#include "shared/navigation/screen_flags.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

bool takingScreenshots() { return qEnvironmentVariableIsSet("QLM_SCREENSHOT_DIR"); }

// The option of a look chooser (text size, appearance) whose entry has `key` = value.
QQuickItem* option(WindowSession& s, const QString& key, const QVariant& value) {
  QList<QQuickItem*> pending{s.window().contentItem()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeFirst();
    if (!item->isVisible()) continue;
    if (QString(item->metaObject()->className()).startsWith("Pressable") &&
        item->property("modelData").toMap().value(key) == value)
      return item;
    pending.append(item->childItems());
  }
  return nullptr;
}

// The language list's row of `code`, scrolled into view first.
QQuickItem* languageRow(WindowSession& s, const QString& code) {
  QQuickItem* list = s.find("onboardingLanguageList");
  const int index = s.c().read(onboardingProvider).state().languageOrder.indexOf(code);
  if (!list || index < 0) return nullptr;
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
  QQuickItem* found = nullptr;
  const bool shown = QTest::qWaitFor([&] {
    for (QQuickItem* row : s.all("onboardingLanguageRow"))
      if (row->property("code").toString() == code) found = row;
    return found != nullptr;
  });
  return shown ? found : nullptr;
}

void waitForEntrance(WindowSession& s, const QString& page) {
  QQuickItem* shown = s.find(page);
  QVERIFY(shown);
  QList<QQuickItem*> pending{shown};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeFirst();
    if (QString(item->metaObject()->className()).startsWith("OnboardingRevealScope")) {
      QTRY_COMPARE_WITH_TIMEOUT(item->property("clock").toDouble(), 1.0, 3000);
      return;
    }
    pending.append(item->childItems());
  }
  QFAIL("no entrance on the page");
}

}  // namespace

class OnboardingWindowTest : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;
  QString language_;

 private slots:
  // Any warning fails, but the font engine's note that Roboto has no Devanagari tables (the Hindi
  // row is drawn with a fallback font).
  void init() {
    QTest::failOnWarning(QRegularExpression("^(?!\\s*OpenType support missing for \"Roboto\")"));
  }

  void welcomeThenPersonalize() {
    test::prepareScreenshotLooks(env_.folders());
    WindowSession s(env_.folders(), WindowSession::Start::asStored);
    QTRY_VERIFY_WITH_TIMEOUT(s.find("onboardingWelcome") != nullptr, 10000);
    language_ = L10n::instance().code();
    const bool rtl = L10n::instance().isRtl();
    if (!takingScreenshots()) QVERIFY(s.c().read(themeStateProvider).dark());  // a fresh installation
    // No main window yet: no sidebar, and its shortcuts do nothing.
    QVERIFY(s.find("homeShell") == nullptr);
    QTest::keyClick(&s.window(), Qt::Key_5, Qt::ControlModifier);
    QCOMPARE(s.c().read(selectedSectionProvider).get(), AppSection::tracks);
    waitForEntrance(s, "onboardingWelcome");
    test::shoot(s.window(), "onboarding-welcome");

    // Enter turns the page; the welcome page leaves towards the start side.
    OnboardingController& onboarding = s.c().read(onboardingProvider);
    QTRY_VERIFY(s.find("onboardingWelcome")->hasActiveFocus());
    QTest::keyClick(&s.window(), Qt::Key_Return);
    QVERIFY(onboarding.personalizing());
    const auto turning = [&] {
      QQuickItem* leaving = s.find("onboardingWelcome");
      QQuickItem* coming = s.find("onboardingPersonalize");
      if (!leaving || !coming) return false;
      const qreal out = leaving->parentItem()->x(), in = coming->parentItem()->x();
      return rtl ? out > 0 && in < 0 : out < 0 && in > 0;
    };
    QTRY_VERIFY(turning());
    QTest::keyClick(&s.window(), Qt::Key_Return);  // while the pages turn: nothing
    QTRY_VERIFY(s.find("onboardingWelcome") == nullptr);
    QTRY_VERIFY(s.find("onboardingPersonalize")->hasActiveFocus());
    QVERIFY(!onboarding.completed());
    QCOMPARE(onboarding.state().languageOrder.first(), language_);
    waitForEntrance(s, "onboardingPersonalize");
    test::shoot(s.window(), "onboarding-personalize");

    // Deutsch: every text at once, the list's order and scroll position kept, no second entrance.
    QQuickItem* list = s.find("onboardingLanguageList");
    QQuickItem* german = languageRow(s, "de");
    QVERIFY(german);
    const double scrolled = list->property("contentY").toDouble();
    QVERIFY(scrolled > 0);
    s.click(german, 0.3);
    QTRY_COMPARE(L10n::instance().code(), QString("de"));
    QTRY_COMPARE(s.find("onboardingButton")->property("label").toString(), QString("Weiter"));
    QCOMPARE(list->property("contentY").toDouble(), scrolled);
    QCOMPARE(onboarding.languageScrollOffset(), scrolled);
    QCOMPARE(onboarding.state().languageOrder.first(), language_);
    QVERIFY(s.find("onboardingPersonalize") != nullptr);
    waitForEntrance(s, "onboardingPersonalize");
    test::shoot(s.window(), "onboarding-personalize-german");
    if (language_ != "de") {
      s.click(languageRow(s, language_), 0.3);
      QTRY_COMPARE(L10n::instance().code(), language_);
      QTRY_COMPARE(L10n::instance().isRtl(), rtl);
    }

    // A low window: the whole page scrolls and the list shows every row.
    s.window().resize(1100, 560);
    QTRY_VERIFY(s.find("personalizeScroller")->property("interactive").toBool());
    QTRY_COMPARE(list->height(), list->property("contentHeight").toDouble());
    QVERIFY(!list->property("interactive").toBool());
    test::shoot(s.window(), "onboarding-personalize-low");
    s.window().resize(1100, 700);
    QTRY_VERIFY(!s.find("personalizeScroller")->property("interactive").toBool());

    // The larger text, chosen here, is stored at once.
    QQuickItem* larger = option(s, "level", 2);
    QVERIFY(larger);
    s.click(larger);
    QTRY_COMPARE(s.c().read(themeControllerProvider).textSize(), 2);
    QTRY_COMPARE(s.c().read(sharedPreferencesProvider).getInt("text_size"), std::optional<qint64>(2));
  }

  // Closed on the personalize page: the next start welcomes again, with the choices kept.
  void anUnfinishedOnboardingStartsAgain() {
    WindowSession s(env_.folders(), WindowSession::Start::asStored);
    QTRY_VERIFY_WITH_TIMEOUT(s.find("onboardingWelcome") != nullptr, 10000);
    QCOMPARE(s.c().read(themeControllerProvider).textSize(), 2);
    QCOMPARE(L10n::instance().code(), language_);
    s.c().read(themeControllerProvider).setTextSize(1);

    s.click(s.find("onboardingButton"));
    QTRY_VERIFY(s.find("onboardingPersonalize") != nullptr);
    QTRY_VERIFY(s.find("onboardingWelcome") == nullptr);
    s.click(s.find("onboardingButton"));
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 5000);
    QTRY_VERIFY(s.find("onboardingPersonalize") == nullptr);
    QTRY_VERIFY(s.find("homeShell")->hasActiveFocus());
    QTest::keyClick(&s.window(), Qt::Key_5, Qt::ControlModifier);  // the shell's shortcuts answer
    QTRY_COMPARE(s.c().read(selectedSectionProvider).get(), AppSection::settings);
    QTest::keyClick(&s.window(), Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(s.c().read(selectedSectionProvider).get(), AppSection::tracks);
    QTRY_VERIFY(PreferenceStore::open(PreferenceStore::filePathIn(env_.folders().supportDir()))
                    ->getBool("has_completed_onboarding")
                    .value_or(false));
    test::shoot(s.window(), "onboarding-done");
  }

  void aLaterStartGoesStraightToTheMainWindow() {
    WindowSession s(env_.folders(), WindowSession::Start::asStored);
    QTRY_VERIFY_WITH_TIMEOUT(s.find("homeShell") != nullptr, 10000);
    QVERIFY(s.find("onboardingWelcome") == nullptr);
    QVERIFY(s.find("onboardingPersonalize") == nullptr);
    QCOMPARE(s.find("homeShell")->parentItem()->opacity(), 1.0);  // no fade at a later start
  }
};

QTEST_MAIN(OnboardingWindowTest)
#include "onboarding_window_test.moc"
