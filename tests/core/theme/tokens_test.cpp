/*
 * Pins the accent colours and the light and dark token sets: lookup by key, an accent's variants
 * per theme, the text colour that is readable on a background, and the blend between two sets.
 * Expected colours are ARGB numbers with the alpha first, so 0x99545458 is a translucent grey.
 */
#include <QtTest>

#include "core/theme/qlm_accent.h"
#include "core/theme/qlm_tokens.h"

using namespace qlm;

class TokensTest : public QObject {
  Q_OBJECT

 private slots:
  void accentByKey() {
    QCOMPARE(qlm::accentByKey("blue").color.rgba(), 0xFF3D86F7u);
    // A key that no accent has gives a fallback colour and not a failure.
    QCOMPARE(qlm::accentByKey("nope").color.rgba(), 0xFF23BC57u);
    QCOMPARE(qlm::accentByKey("").key, "appGreen");
    QCOMPARE(qlmAccents().size(), 11);
  }

  void plainAccentPerTheme() {
    const QlmAccent& plain = qlm::accentByKey("plain");
    QCOMPARE(plain.colorFor(false).rgba(), 0xFF404040u);
    QCOMPARE(plain.colorFor(true).rgba(), 0xFFBFBFBFu);
    QCOMPARE(plain.labelFor(true), "Dark Default");
    QCOMPARE(plain.swatchFor(false), QColor(Qt::black));
    QCOMPARE(plain.swatchFor(true), QColor(Qt::white));
    QCOMPARE(qlm::accentByKey("red").swatchFor(true), qlm::accentByKey("red").color);
  }

  // Runs over the whole list in both themes, so an accent too bright for white text fails here as
  // soon as it is added.
  void readableForegroundIsWhiteOnEveryAccent() {
    for (const auto& accent : qlmAccents()) {
      QCOMPARE(readableForeground(accent.colorFor(false)), QColor(Qt::white));
      QCOMPARE(readableForeground(accent.colorFor(true)), QColor(Qt::white));
    }
    QCOMPARE(readableForeground(Qt::white), QColor(Qt::black));
    QCOMPARE(readableForeground(QColor(0xDD, 0xDD, 0xDD)), QColor(Qt::black));
    QVERIFY(qAbs(relativeLuminance(QColor::fromRgba(0xFFF0A73F)) - 0.47) < 0.01);
  }

  void tokenSetsFollowTheTable() {
    const QlmTokens dark = buildQlmTheme(true, Qt::red), light = buildQlmTheme(false, Qt::red);
    QCOMPARE(dark.background.rgba(), 0xFF000000u);
    QCOMPARE(light.background.rgba(), 0xFFFFFFFFu);
    QCOMPARE(dark.separator.rgba(), 0x99545458u);
    QCOMPARE(light.hairline.rgba(), 0x14000000u);
    QCOMPARE(dark.accent, QColor(Qt::red));
    // The tolerance leaves room for alpha held in whole steps: 0.22 of 255 is 56.1, and 56/255 is
    // 0.2196.
    QVERIFY(qAbs(dark.accentTint().alphaF() - 0.22) < 0.005);
    QVERIFY(qAbs(light.accentTint().alphaF() - 0.14) < 0.005);
  }

  // Colours can be mixed but the dark flag cannot, so it switches at the middle: 0.49 is still
  // dark, 0.5 is light.
  void halfwayFromDarkToLightIsLightWithMidGreyText() {
    const QlmTokens mid = buildQlmTheme(true, Qt::red).lerp(buildQlmTheme(false, Qt::red), 0.5);
    QVERIFY(!mid.dark);
    QCOMPARE(mid.textPrimary.red(), 128);
    QCOMPARE(mid.textPrimary.green(), 128);
    QVERIFY(buildQlmTheme(true, Qt::red).lerp(buildQlmTheme(false, Qt::red), 0.49).dark);
  }
};

QTEST_GUILESS_MAIN(TokensTest)
#include "tokens_test.moc"
