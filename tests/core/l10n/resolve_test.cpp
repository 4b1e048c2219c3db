/*
 * Checks how a saved code and the parts of the system locale become one of the app's language
 * codes. A saved code wins if it matches a known one exactly; otherwise language, script and
 * region decide, and a language the app lacks ends as English. One test passes the parts by hand,
 * one takes them from QLocale, and the last pins the table of languages.
 */
#include <QtTest>

#include "core/l10n/app_language.h"
#include "core/l10n/l10n.h"

using qlm::L10n;
using qlm::LocaleParts;

class ResolveTest : public QObject {
  Q_OBJECT

 private slots:
  // An empty saved value stands for no choice made, and an empty script or region for a locale
  // that names none.
  void resolves_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("expected");
    QTest::newRow("saved wins") << "de"
                                << "ja"
                                << ""
                                << "JP"
                                << "de";
    // zh-hans is not the code zh-Hans, so it is dropped and the locale decides: en.
    QTest::newRow("saved is case-sensitive") << "zh-hans"
                                             << "en"
                                             << ""
                                             << "US"
                                             << "en";
    QTest::newRow("unknown saved ignored") << "xx"
                                           << "en"
                                           << ""
                                           << "US"
                                           << "en";
    // in is the old ISO code for Indonesian, which is now id.
    QTest::newRow("deprecated in") << ""
                                   << "in"
                                   << ""
                                   << "ID"
                                   << "id";
    // The script outranks the region: Hant stays traditional even in CN.
    QTest::newRow("zh Hant in CN") << ""
                                   << "zh"
                                   << "Hant"
                                   << "CN"
                                   << "zh-Hant";
    // Without a script the region decides, and HK, TW and MO stand for traditional characters.
    QTest::newRow("zh no script HK") << ""
                                     << "zh"
                                     << ""
                                     << "HK"
                                     << "zh-Hant";
    QTest::newRow("zh no script TW") << ""
                                     << "zh"
                                     << ""
                                     << "TW"
                                     << "zh-Hant";
    QTest::newRow("zh no script MO") << ""
                                     << "zh"
                                     << ""
                                     << "MO"
                                     << "zh-Hant";
    // With neither script nor region, Chinese falls to simplified.
    QTest::newRow("zh bare") << ""
                             << "zh"
                             << ""
                             << ""
                             << "zh-Hans";
    // The same rule the other way round: TW alone gives zh-Hant, but a stated Hans wins.
    QTest::newRow("zh Hans TW") << ""
                                << "zh"
                                << "Hans"
                                << "TW"
                                << "zh-Hans";
    QTest::newRow("pt PT") << ""
                           << "pt"
                           << ""
                           << "PT"
                           << "pt-PT";
    // Angola has no variant of its own and gets pt-BR, as does Portuguese without a region.
    QTest::newRow("pt AO") << ""
                           << "pt"
                           << ""
                           << "AO"
                           << "pt-BR";
    QTest::newRow("pt bare") << ""
                             << "pt"
                             << ""
                             << ""
                             << "pt-BR";
    // Swedish is not among the app's languages.
    QTest::newRow("sv") << ""
                        << "sv"
                        << ""
                        << "SE"
                        << "en";
    // The region plays no part here; IR is simply dropped.
    QTest::newRow("fa") << ""
                        << "fa"
                        << ""
                        << "IR"
                        << "fa";
  }
  void resolves() {
    QFETCH(QString, saved);
    QFETCH(QString, language);
    QFETCH(QString, script);
    QFETCH(QString, region);
    QFETCH(QString, expected);
    QCOMPARE(L10n::resolve(saved, LocaleParts{language, script, region}), expected);
  }

  void readsQtLocales() {
    // The empty saved value leaves the decision to the locale, so these lines test how its parts
    // are read from Qt.
    QCOMPARE(L10n::resolve({}, LocaleParts::of(QLocale("zh_TW"))), "zh-Hant");
    QCOMPARE(L10n::resolve({}, LocaleParts::of(QLocale("zh_CN"))), "zh-Hans");
    QCOMPARE(L10n::resolve({}, LocaleParts::of(QLocale("pt_PT"))), "pt-PT");
    // Austria has no variant of its own, so only the language counts.
    QCOMPARE(L10n::resolve({}, LocaleParts::of(QLocale("de_AT"))), "de");
  }

  void tableHasNineteenLanguagesInOrder() {
    const auto& languages = qlm::appLanguages();
    // Adding or removing a language means changing this count, and the two ends if they move.
    QCOMPARE(languages.size(), 19);
    QCOMPARE(languages.first().code, "ar");
    QCOMPARE(languages.last().code, "vi");
    QVERIFY(qlm::isAppLanguageCode("pt-BR"));
    // Codes must match in full. A bare pt is a locale's language but not a code, so resolve has to
    // choose between pt-BR and pt-PT.
    QVERIFY(!qlm::isAppLanguageCode("pt"));
  }
};

QTEST_GUILESS_MAIN(ResolveTest)
#include "resolve_test.moc"
