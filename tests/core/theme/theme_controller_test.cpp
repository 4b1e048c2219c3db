/*
 * Checks how theme settings are read from a preference store, changed through ThemeController and
 * turned into colours by ThemeState. The tests that use a store begin with an emptied preference
 * file, write keys through coroutines that QCoro::waitFor runs to their end, and then look at the
 * settings or open the file again to see what reached the disk. The ThemeState tests need no
 * store: they hand settings straight to apply() and read the colours back.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "core/theme/theme_controller.h"
#include "core/theme/theme_state.h"

using namespace qlm;

class ThemeControllerTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder;
  // The folder is a member, so the tests and data rows share one path. Removing the file first
  // keeps a "theme_mode" written by one row from turning up in a later one.
  std::shared_ptr<PreferenceStore> store() {
    QFile::remove(PreferenceStore::filePathIn(folder.path()));
    return PreferenceStore::open(PreferenceStore::filePathIn(folder.path()));
  }

 private slots:
  // An invalid QVariant stands for a key that is not stored: readingRules skips the write for it,
  // so read() meets a missing key and not an empty value.
  void readingRules_data() {
    QTest::addColumn<QVariant>("mode");
    QTest::addColumn<QVariant>("accent");
    QTest::addColumn<QVariant>("textSize");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<QString>("expectedAccentColorKey");
    QTest::addColumn<int>("expectedSize");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << int(ThemeSettings::System)
                                    << "appGreen" << 1;
    QTest::newRow("dark") << QVariant("dark") << QVariant("blue") << QVariant(0) << int(ThemeSettings::Dark)
                          << "blue" << 0;
    QTest::newRow("unknown mode") << QVariant("blue") << QVariant() << QVariant()
                                  << int(ThemeSettings::System) << "appGreen" << 1;
    // A size out of range goes to the nearest end of 0..2 and not to the default 1: 7 is read as 2
    // here, and -3 in the row below as 0.
    QTest::newRow("size above") << QVariant("light") << QVariant() << QVariant(7) << int(ThemeSettings::Light)
                                << "appGreen" << 2;
    QTest::newRow("size below") << QVariant() << QVariant("nope") << QVariant(-3)
                                << int(ThemeSettings::System) << "appGreen" << 0;
  }
  void readingRules() {
    QFETCH(QVariant, mode);
    QFETCH(QVariant, accent);
    QFETCH(QVariant, textSize);
    QFETCH(int, expectedMode);
    QFETCH(QString, expectedAccentColorKey);
    QFETCH(int, expectedSize);
    auto prefs = store();
    if (mode.isValid()) QCoro::waitFor(prefs->setString("theme_mode", mode.toString()));
    if (accent.isValid()) QCoro::waitFor(prefs->setString("theme_accent", accent.toString()));
    if (textSize.isValid()) QCoro::waitFor(prefs->setInt("text_size", textSize.toInt()));
    const ThemeSettings s = ThemeController::read(*prefs);
    QCOMPARE(int(s.mode), expectedMode);
    // Compares the key of the accent that was found, not the stored text: for a stored "nope" that
    // is "appGreen".
    QCOMPARE(s.accent().key, expectedAccentColorKey);
    QCOMPARE(s.textSize, expectedSize);
  }

  // The scale is a size over 17: 14, 16 and 19 for the steps 0, 1 and 2. Step 5 gets the scale of
  // step 1, whereas read() would have clamped it to 2. The extra parentheses keep the macro from
  // splitting its arguments at the commas inside the braces.
  void textScales() {
    QCOMPARE((ThemeSettings{ThemeSettings::System, "x", 0}.textScale()), 14.0 / 17);
    QCOMPARE((ThemeSettings{ThemeSettings::System, "x", 1}.textScale()), 16.0 / 17);
    QCOMPARE((ThemeSettings{ThemeSettings::System, "x", 2}.textScale()), 19.0 / 17);
    QCOMPARE((ThemeSettings{ThemeSettings::System, "x", 5}.textScale()), 16.0 / 17);
  }

  void freshInstallStartsDark() {
    auto prefs = store();
    QCoro::waitFor(ThemeController::startNewInstallInDarkMode(*prefs));
    QCOMPARE(prefs->getString("theme_mode"), "dark");
    // Read back from the file: the value was written before start-up went on.
    QCOMPARE(PreferenceStore::open(prefs->filePath())->getString("theme_mode"), "dark");
  }

  // The volume has nothing to do with the theme, yet its presence is enough to show that the store
  // is not new, so no mode is written and reading gives System.
  void anyStoredKeyKeepsTheSystemMode() {
    auto prefs = store();
    QCoro::waitFor(prefs->setInt("player_volume", 80));
    QCoro::waitFor(ThemeController::startNewInstallInDarkMode(*prefs));
    QVERIFY(!prefs->contains("theme_mode"));
    QCOMPARE(ThemeController(*prefs).settings().mode, ThemeSettings::System);
  }

  void settersTellAtOnceAndStore() {
    auto prefs = store();
    ThemeController controller(*prefs);
    QSignalSpy changed(&controller, &ThemeController::stateChanged);
    controller.setAccent("blue");
    controller.setMode(ThemeSettings::Light);
    controller.setTextSize(2);
    // No event loop has run since the setters, so the three signals were sent from inside the
    // calls, one for each.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(controller.settings(), (ThemeSettings{ThemeSettings::Light, "blue", 2}));
    // The writes end later than the setters, so the file is opened afresh until the size is there.
    // It was set last, and the test counts on the mode and accent being stored by then.
    QTRY_COMPARE(PreferenceStore::open(prefs->filePath())->getInt("text_size"), 2);
    auto reread = PreferenceStore::open(prefs->filePath());
    QCOMPARE(reread->getString("theme_mode"), "light");
    QCOMPARE(reread->getString("theme_accent"), "blue");
  }

  // The third argument of apply() switches the blend off, so the first call is black at once. The
  // second call leaves it out and starts a blend: the dark flag and text scale change immediately,
  // while the background still has its old colour.
  void themeStateBlendsOver200ms() {
    ThemeState state(nullptr);
    state.apply({ThemeSettings::Dark, "appGreen", 1}, false, false);
    QVERIFY(state.dark());
    QCOMPARE(state.background().rgba(), 0xFF000000u);
    QSignalSpy ticks(&state, &ThemeState::tokensChanged);
    state.apply({ThemeSettings::System, "appGreen", 2}, false);  // system is light here
    QVERIFY(!state.dark());
    QCOMPARE(state.textScale(), 19.0 / 17);
    QCOMPARE(state.background().rgba(), 0xFF000000u);  // the blend has just begun
    QTRY_COMPARE_WITH_TIMEOUT(state.background().rgba(), 0xFFFFFFFFu, 1000);
    // More than one tick shows that the colour went through steps and did not jump to white at the
    // end.
    QVERIFY(ticks.count() >= 2);
  }

  // "plain" has a colour for each theme. Both calls go without the blend, so the accent can be
  // read straight after them.
  void darkAccentColourInTheDarkTheme() {
    ThemeState state(nullptr);
    state.apply({ThemeSettings::Dark, "plain", 1}, false, false);
    QCOMPARE(state.accent().rgba(), 0xFFBFBFBFu);
    state.apply({ThemeSettings::Light, "plain", 1}, false, false);
    QCOMPARE(state.accent().rgba(), 0xFF404040u);
  }
};

QTEST_GUILESS_MAIN(ThemeControllerTest)
#include "theme_controller_test.moc"
