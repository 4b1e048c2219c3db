#include <QtTest>

#include "core/theme/system_color_scheme.h"

using namespace qlm;

class SystemColorSchemeTest : public QObject {
  Q_OBJECT

 private slots:
  // The portal's values: 0 no preference, 1 dark, 2 light; anything newer is not a wish for dark.
  void onlyADarkPreferenceGivesTheDarkLook_data() {
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("dark");
    QTest::newRow("no preference") << 0u << false;
    QTest::newRow("dark") << 1u << true;
    QTest::newRow("light") << 2u << false;
    QTest::newRow("a value this program does not know") << 3u << false;
  }
  void onlyADarkPreferenceGivesTheDarkLook() {
    QFETCH(uint, value);
    QFETCH(bool, dark);
    SystemColorScheme scheme;
    scheme.applyPortalValue(1);
    QSignalSpy changes(&scheme, &SystemColorScheme::changed);

    scheme.applyPortalValue(value);
    QCOMPARE(scheme.prefersDark(), dark);
    QCOMPARE(changes.size(), dark ? 0 : 1);  // told only when the look changes
  }
};

QTEST_GUILESS_MAIN(SystemColorSchemeTest)
#include "system_color_scheme_test.moc"
