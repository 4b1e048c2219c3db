// What the settings screen reads and does: the language picker's rows and taps, the "Languages"
// value, the crossfade slider's whole seconds and value text, the advanced page's flag and the
// equalizer row.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/l10n/language_controller.h"
#include "core/playback/crossfade_seconds.h"
#include "features/settings/settings_state.h"
#include "shared/navigation/screen_flags.h"
#include "support/posted_events.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

struct Rig {
  QTemporaryDir dir;
  ProviderContainer c;
  Rig() { c.override(sharedPreferencesProvider, PreferenceStore::open(dir.filePath("preferences.json"))); }
  PreferenceStore& prefs() { return c.read(sharedPreferencesProvider); }
};

QStringList codesOf(const QVariantList& rows) {
  QStringList codes;
  for (const QVariant& row : rows) codes << row.toMap()["code"].toString();
  return codes;
}

}  // namespace

class SettingsStateTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { L10n::instance().load("en"); }

  void pickerListsTheCurrentLanguageFirst() {
    Rig rig;
    SettingsState state(rig.c);
    const QVariantList rows = state.languageRows();
    QCOMPARE(rows.size(), 19);
    QCOMPARE(codesOf(rows).mid(0, 4), QStringList({"en", "ar", "zh-Hans", "zh-Hant"}));
    QCOMPARE(codesOf(rows).last(), QString("vi"));
    const QVariantMap english = rows[0].toMap();
    QVERIFY(english["current"].toBool());
    QCOMPARE(english["subtitle"].toString(), QString());  // one line: the names read the same
    const QVariantMap arabic = rows[1].toMap();
    QVERIFY(!arabic["current"].toBool());
    QCOMPARE(arabic["nativeName"].toString(), QString::fromUtf8("العربية"));
    QCOMPARE(arabic["subtitle"].toString(), QString("Arabic"));
    QCOMPARE(state.languageName(), QString("English"));
  }

  // The picker stays open; drawn again it lists Persian first, the others' names in Persian.
  void pickingAnotherLanguageSwitchesAndStoresIt() {
    Rig rig;
    SettingsState state(rig.c);
    QSignalSpy changes(&state, &SettingsState::languageChanged);
    QVERIFY(!state.pickLanguage("fa"));
    QCOMPARE(L10n::instance().code(), QString("fa"));
    QVERIFY(L10n::instance().isRtl());
    QVERIFY(changes.size() >= 1);
    QCOMPARE(state.languageName(), QString::fromUtf8("فارسی"));
    const QVariantList rows = state.languageRows();
    QCOMPARE(codesOf(rows).mid(0, 3), QStringList({"fa", "ar", "zh-Hans"}));
    QVERIFY(rows[0].toMap()["current"].toBool());
    QCOMPARE(rows[0].toMap()["subtitle"].toString(), QString());
    QCOMPARE(rows[1].toMap()["subtitle"].toString(), L10n::instance().lookup("Arabic"));
    QVERIFY(rows[1].toMap()["subtitle"].toString() != QString("Arabic"));
    // The language controller takes the new code once the choice is on disk.
    QTRY_COMPARE(rig.c.read(languageControllerProvider).code(), QString("fa"));
    QCOMPARE(rig.prefs().getString("app_language"), std::optional<QString>("fa"));
  }

  void tappingTheCurrentLanguageClosesAndChangesNothing() {
    Rig rig;
    SettingsState state(rig.c);
    QSignalSpy changes(&state, &SettingsState::languageChanged);
    QVERIFY(state.pickLanguage("en"));
    QVERIFY(test::handlePostedEvents());  // no switch starts later either
    QVERIFY(changes.isEmpty());
    QVERIFY(!rig.prefs().contains("app_language"));
  }

  // A language whose table cannot be read changes nothing and stores nothing.
  void anUnknownLanguageChangesNothing() {
    Rig rig;
    SettingsState state(rig.c);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("switch to xx failed"));
    QVERIFY(!state.pickLanguage("xx"));
    QVERIFY(test::handlePostedEvents());  // the failed switch leaves nothing behind
    QCOMPARE(L10n::instance().code(), QString("en"));
    QVERIFY(!rig.prefs().contains("app_language"));
  }

  // The window closes right after a choice: the controller goes before the choice is on disk.
  void aChoiceStillBeingStoredWhenTheProgramClosesIsHarmless() {
    QTemporaryDir dir;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(dir.filePath("preferences.json"));
    {
      ProviderContainer c;
      c.override(sharedPreferencesProvider, store);
      SettingsState state(c);
      QVERIFY(!state.pickLanguage("de"));
    }
    QTRY_COMPARE(store->getString("app_language"), std::optional<QString>("de"));
    // A later write ends after the switch's on the store's one worker: by then the switch's
    // remaining steps have run, with nothing left to tell.
    test::runTask(store->setString("app_language", "de"));
    QCOMPARE(L10n::instance().code(), QString("de"));
  }

  void crossfadeSliderStoresWholeSeconds() {
    Rig rig;
    SettingsState state(rig.c);
    QCOMPARE(state.crossfadeText(), QString("Off"));
    QSignalSpy texts(&state, &SettingsState::crossfadeTextChanged);
    for (int s = 1; s <= 12; ++s) {
      state.setCrossfade(s);
      QCOMPARE(rig.c.read(crossfadeSecondsProvider).seconds(), s);
      QTRY_COMPARE(rig.prefs().getInt("crossfade_seconds"), std::optional<qint64>(s));
    }
    QCOMPARE(texts.size(), 12);
    QCOMPARE(state.crossfadeText(), QString("12 sec"));
    state.setCrossfade(3.4);
    QCOMPARE(rig.c.read(crossfadeSecondsProvider).seconds(), 3);
    state.setCrossfade(3.6);
    QCOMPARE(rig.c.read(crossfadeSecondsProvider).seconds(), 4);
    state.setCrossfade(0);
    QCOMPARE(state.crossfadeText(), QString("Off"));
    QTRY_COMPARE(rig.prefs().getInt("crossfade_seconds"), std::optional<qint64>(0));
  }

  void crossfadeLabelsFollowTheLanguage() {
    Rig rig;
    SettingsState state(rig.c);
    rig.c.read(crossfadeSecondsProvider).set(5);
    QCOMPARE(state.crossfadeLabel(6.7), QString("7 sec"));
    QSignalSpy texts(&state, &SettingsState::crossfadeTextChanged);
    L10n::instance().load("de");
    QCOMPARE(texts.size(), 1);
    QCOMPARE(state.crossfadeText(), QString("5 s"));
    QCOMPARE(state.crossfadeLabel(0), QString("Aus"));
  }

  void rowsOpenTheEqualizerAndTheAdvancedPage() {
    Rig rig;
    SettingsState state(rig.c);
    state.openEqualizer();
    QVERIFY(rig.c.read(equalizerVisibleProvider).get());
    QCOMPARE(state.advancedOpen(), &rig.c.read(advancedSettingsOpenProvider));
    state.openAdvanced();
    QVERIFY(rig.c.read(advancedSettingsOpenProvider).get());
    state.closeAdvanced();
    QVERIFY(!rig.c.read(advancedSettingsOpenProvider).get());
  }
};

QTEST_MAIN(SettingsStateTest)
#include "settings_state_test.moc"
