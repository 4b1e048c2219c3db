/*
 * Checks how qlm::tr finds a translation and fills its %@ placeholders, using small tables written
 * to a temporary folder before the first test. L10n is one shared instance, so a language loaded
 * by one test would leak into the next; cleanup() puts English back after each of them. Tests with
 * rows come in pairs: the _data slot fills the rows, and the slot of the same name runs once per
 * row. Some tables are broken on purpose, so that a load can be made to fail by its language code.
 */
#include <QtTest>

#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"

using qlm::L10n;

namespace {
const QChar fsi(0x2068), pdi(0x2069);
}

class TrTest : public QObject {
  Q_OBJECT

  QTemporaryDir tables;

  // The file is closed when f goes out of scope, so the JSON is fully written before a later load
  // reads it.
  void writeTable(const QString& code, const QByteArray& json) {
    QFile f(tables.filePath(code + ".json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
  }

 private slots:
  void initTestCase() {
    // Keys are in lower case because tr looks texts up that way. The third entry swaps its
    // arguments by number, as a translation with another word order has to.
    writeTable("de",
               R"({"done": "", "%@ selected": "%@ ausgewählt", "first %@ then %@": "erst %2$@ dann %1$@",
                        "cancel": "Abbrechen"})");
    writeTable("fa", R"({"connected to %@": "متصل به %@"})");
    // An empty object is a valid table: loading "ar" succeeds and translates nothing, which is
    // enough to test the direction and the separator.
    writeTable("ar", R"({})");
    writeTable("fr", "not json");
    writeTable("it", "[1, 2]");
    L10n::instance().setTableFolder(tables.path());
  }
  void cleanup() { L10n::instance().load("en"); }

  void fillsPlaceholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "%@ selected" << QVariantList{3} << "3 selected";
    QTest::newRow("three") << "Importing %@/%@  (+%@ new)" << QVariantList{5, 20, 2}
                           << "Importing 5/20  (+2 new)";
    QTest::newRow("no args keeps text") << "%@ hr, %@ min" << QVariantList{} << "%@ hr, %@ min";
    QTest::newRow("numbered reorders") << "%2$@ before %1$@" << QVariantList{"a", "b"} << "b before a";
    // With one argument, number 3 has nothing to take and stays in the text, while the plain %@
    // still takes the first argument.
    QTest::newRow("numbered beyond last stays") << "%3$@ and %@" << QVariantList{"a"} << "%3$@ and a";
    QTest::newRow("numbered zero stays") << "%0$@" << QVariantList{"a"} << "%0$@";
    // Only plain placeholders move the counter: the first takes "a", %1$@ repeats "a", and the
    // last one takes "b".
    QTest::newRow("numbered does not move counter") << "%@ %1$@ %@" << QVariantList{"a", "b"} << "a a b";
    QTest::newRow("missing argument stays") << "%@ of %@" << QVariantList{1} << "1 of %@";
    QTest::newRow("lone percent") << "100% of %@" << QVariantList{"x"} << "100% of x";
    QTest::newRow("percent at end") << "%@ %" << QVariantList{"x"} << "x %";
  }
  void fillsPlaceholders() {
    QFETCH(QString, text);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(qlm::tr(text, args), expected);
  }

  void translatesByLowerCasedKey() {
    L10n::instance().load("de");
    QCOMPARE(qlm::tr("Cancel"), "Abbrechen");
    QCOMPARE(qlm::tr("Done"), "Done");  // empty value: not translated
    QCOMPARE(qlm::tr("Missing"), "Missing");
    QCOMPARE(qlm::tr("%@ selected", {4}), "4 ausgewählt");
    QCOMPARE(qlm::tr("First %@ then %@", {"x", "y"}), "erst y dann x");
  }

  void isolatesLettersInRtlOnly() {
    L10n::instance().load("fa");
    QCOMPARE(qlm::tr("Connected to %@", {"Pixel"}), QString("متصل به ") + fsi + "Pixel" + pdi);
    QCOMPARE(qlm::tr("Connected to %@", {42}), "متصل به 42");
    // This text is not in the Persian table and stays English, yet its argument is isolated: the
    // loaded language decides, not whether a translation was found.
    QCOMPARE(qlm::tr("%@ selected", {"سلام"}), fsi + QString("سلام") + pdi + " selected");
    L10n::instance().load("de");
    QCOMPARE(qlm::tr("%@ selected", {"Pixel"}), "Pixel ausgewählt");
  }

  void failingLoadChangesNothing_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("missing table") << "ko";
    QTest::newRow("not json") << "fr";
    QTest::newRow("not an object") << "it";
  }
  void failingLoadChangesNothing() {
    QFETCH(QString, code);
    L10n::instance().load("de");
    // The spy starts after "de" is loaded, so it counts only signals from the failing load.
    QSignalSpy changed(&L10n::instance(), &L10n::changed);
    QVERIFY_THROWS_EXCEPTION(qlm::L10nLoadError, L10n::instance().load(code));
    QCOMPARE(L10n::instance().code(), "de");
    QCOMPARE(qlm::tr("Cancel"), "Abbrechen");
    QCOMPARE(changed.count(), 0);
  }

  void startupFallsBackToEnglish() {
    L10n::instance().load("de");
    // Unlike load(), which throws here, loadAtStartup() ends in English, even though "de" was
    // loaded before.
    L10n::instance().loadAtStartup("ko", {});  // table missing
    QCOMPARE(L10n::instance().code(), "en");
    QCOMPARE(qlm::tr("Cancel"), "Cancel");
  }

  void perLanguageValues_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("separator");
    QTest::newRow("ar") << "ar" << true << QString("\u060C ");
    QTest::newRow("fa") << "fa" << true << QString("\u060C ");
    QTest::newRow("de") << "de" << false << QString(", ");
    QTest::newRow("en") << "en" << false << QString(", ");
  }
  void perLanguageValues() {
    QFETCH(QString, code);
    QFETCH(bool, rtl);
    QFETCH(QString, separator);
    L10n::instance().load(code);
    QCOMPARE(L10n::instance().isRtl(), rtl);
    QCOMPARE(L10n::instance().listSeparator(), separator);
  }
};

QTEST_GUILESS_MAIN(TrTest)
#include "tr_test.moc"
