// First-run onboarding's state: where it starts, the one way forward, the stored completion, the
// language list's order that a change of language leaves alone, and what outlives a page.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/l10n/language_controller.h"
#include "features/onboarding/onboarding_controller.h"
#include "support/posted_events.h"

using namespace qlm;

namespace {

// A store, a language controller and a folder of their own for one test. The member order matters:
// members are destroyed in reverse, so the language controller goes before the store it was built
// on, and the folder goes last.
struct Rig {
  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> prefs;
  std::unique_ptr<LanguageController> languages;
  explicit Rig(const QByteArray& storedPrefs = {}) {
    const QString path = dir.filePath("preferences.json");
    // With no bytes given the file isn't created at all, so the store opens on a missing path, as
    // on a first run. Otherwise the QFile goes out of scope at the end of this block, which closes
    // it and puts the bytes on disk before the store reads them.
    if (!storedPrefs.isEmpty()) {
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(storedPrefs);
    }
    prefs = PreferenceStore::open(path);
    languages = std::make_unique<LanguageController>(*prefs);
  }
  // Each call builds a new controller on the same store and languages, so calling it twice plays a
  // restart of the app. The controller is handed references into the rig, so the rig must be
  // declared before it and outlive it.
  std::unique_ptr<OnboardingController> controller() {
    return std::make_unique<OnboardingController>(*prefs, *languages);
  }
};

// Keeps the rows' order, so a position in the returned list is also the row's position in the list
// passed in.
QStringList codesOf(const QVariantList& rows) {
  QStringList codes;
  for (const QVariant& row : rows) codes << row.toMap()["code"].toString();
  return codes;
}

}  // namespace

class OnboardingControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each test function and each data row. L10n is one instance for the
  // whole process, so without the reset a test that loads "ja" or picks "de" would change the
  // starting language of the next.
  void cleanup() { L10n::instance().load("en"); }

  void startsFromTheStoredCompletion_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("completed");
    QTest::newRow("fresh") << QByteArray() << false;
    QTest::newRow("finished before") << QByteArray(R"({"has_completed_onboarding": {"bool": true}})") << true;
    QTest::newRow("stored false") << QByteArray(R"({"has_completed_onboarding": {"bool": false}})") << false;
    // Stored values carry their type as a key. One held as text isn't read as a bool, so
    // onboarding counts as not completed.
    QTest::newRow("not a bool") << QByteArray(R"({"has_completed_onboarding": {"text": "yes"}})") << false;
  }
  void startsFromTheStoredCompletion() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, completed);
    Rig rig(stored);
    const auto onboarding = rig.controller();
    QCOMPARE(onboarding->completed(), completed);
    // Holds for the "finished before" row too: completion is kept apart from the step, and the
    // order stays empty until getStarted() fills it.
    QCOMPARE(onboarding->state().step, OnboardingStep::welcome);
    QVERIFY(onboarding->state().languageOrder.isEmpty());
  }

  void getStartedOrdersTheLanguagesFromTheCurrentOne() {
    Rig rig;
    // Loaded straight into L10n with nothing stored, so the order below has to come from the
    // language in use and not from a saved choice.
    L10n::instance().load("ja");
    const auto onboarding = rig.controller();
    QSignalSpy changes(onboarding.get(), &OnboardingController::stateChanged);
    onboarding->getStarted();
    QVERIFY(onboarding->personalizing());
    QCOMPARE(changes.size(), 1);
    const QStringList order = onboarding->state().languageOrder;
    QCOMPARE(order.size(), 19);
    // The current language moves to the front and the others follow in their usual order. The next
    // check makes sure it was moved and not copied, which would list "ja" twice.
    QCOMPARE(order.mid(0, 4), QStringList({"ja", "ar", "zh-Hans", "zh-Hant"}));
    QVERIFY(!order.mid(1).contains("ja"));

    onboarding->getStarted();  // only from the welcome page
    QCOMPARE(changes.size(), 1);
    QCOMPARE(onboarding->state().languageOrder, order);
  }

  // Picking Deutsch re-translates the rows in place: the order stays, the check moves.
  void aNewLanguageKeepsTheListOrder() {
    Rig rig;
    const auto onboarding = rig.controller();
    onboarding->getStarted();
    // Attached after getStarted(), so only signals caused by the choice are counted. How many
    // there are is left open; at least one is needed for the list to refresh.
    QSignalSpy rows(onboarding.get(), &OnboardingController::languageRowsChanged);
    onboarding->chooseLanguage("de");
    QCOMPARE(L10n::instance().code(), QString("de"));
    QVERIFY(rows.size() >= 1);
    const QVariantList list = onboarding->languageRows();
    // English was current when getStarted() fixed the order, so it stays first even though German
    // is now current.
    QCOMPARE(codesOf(list).mid(0, 3), QStringList({"en", "ar", "zh-Hans"}));
    QVERIFY(!list[0].toMap()["current"].toBool());
    const QVariantMap german = list[codesOf(list).indexOf("de")].toMap();
    QVERIFY(german["current"].toBool());
    QCOMPARE(german["subtitle"].toString(), QString());  // "German" reads "Deutsch" in German
    // A subtitle is the language's name in the interface language, left blank when that equals the
    // language's own name. After the switch to German, "English" gets "Englisch" while "Deutsch"
    // gets nothing.
    QCOMPARE(list[0].toMap()["subtitle"].toString(), QString("Englisch"));
    // The language controller takes the new code once the choice is on disk.
    QTRY_COMPARE(rig.languages->code(), QString("de"));
    QCOMPARE(rig.prefs->getString("app_language"), std::optional<QString>("de"));
    QVERIFY(onboarding->personalizing());
  }

  void choosingTheCurrentLanguageStoresNothing() {
    Rig rig;
    const auto onboarding = rig.controller();
    onboarding->getStarted();
    onboarding->chooseLanguage("en");
    // A choice reaches the store with a delay, so a check made right after chooseLanguage() could
    // pass with a write still queued. Handling the posted events first rules that out.
    QVERIFY(test::handlePostedEvents());  // nor a moment later
    QVERIFY(!rig.prefs->contains("app_language"));
  }

  void finishStoresTheCompletionOnce() {
    Rig rig;
    const auto onboarding = rig.controller();
    onboarding->getStarted();
    const QStringList order = onboarding->state().languageOrder;
    onboarding->finish();
    QVERIFY(onboarding->completed());
    QVERIFY(!onboarding->personalizing());
    QCOMPARE(onboarding->state().languageOrder, order);
    // The controller reports completion at once, but the stored value is polled for, first in the
    // open store and then through a second store that reads the same file.
    QTRY_COMPARE(rig.prefs->getBool("has_completed_onboarding"), std::optional(true));
    // On disk: the next start goes straight to the main window.
    QTRY_VERIFY(
        PreferenceStore::open(rig.prefs->filePath())->getBool("has_completed_onboarding").value_or(false));
    // Attached after the first finish(), so it sees only the repeated calls. Both must be ignored
    // once onboarding is complete, including getStarted(), which would otherwise lead back to the
    // personalize page.
    QSignalSpy changes(onboarding.get(), &OnboardingController::stateChanged);
    onboarding->finish();
    onboarding->getStarted();
    QVERIFY(changes.isEmpty());
  }

  void anUnfinishedRunStartsAgainAtTheWelcomePage() {
    Rig rig;
    {
      // The inner scope destroys this controller before the next is built. Both share one store,
      // so anything the first had saved about its step would show up in the second.
      const auto onboarding = rig.controller();
      onboarding->getStarted();
    }
    const auto again = rig.controller();
    QVERIFY(!again->completed());
    QCOMPARE(again->state().step, OnboardingStep::welcome);
    QVERIFY(!rig.prefs->contains("has_completed_onboarding"));
  }

  void pageMemoryOutlivesThePages() {
    Rig rig;
    const auto onboarding = rig.controller();
    QCOMPARE(onboarding->languageScrollOffset(), 0.0);
    QVERIFY(!onboarding->personalizeRevealed());
    QSignalSpy offsets(onboarding.get(), &OnboardingController::languageScrollOffsetChanged);
    // Setting the same offset again emits nothing, hence one signal for two calls.
    onboarding->setLanguageScrollOffset(240);
    onboarding->setLanguageScrollOffset(240);
    QCOMPARE(offsets.size(), 1);
    onboarding->setPersonalizeRevealed(true);
    QCOMPARE(onboarding->languageScrollOffset(), 240.0);
    QVERIFY(onboarding->personalizeRevealed());
  }
};

QTEST_MAIN(OnboardingControllerTest)
#include "onboarding_controller_test.moc"
