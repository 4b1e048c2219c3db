// The one rule by which every record is read from JSON: each case names the JSON value of a field
// and what each kind of field makes of it.
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/db/record_json.h"

using namespace qlm;
using record_json::Range;

namespace {

// The value of "v" in the JSON object text `{"v": <json>}`; an empty text gives an absent value.
QJsonValue valueOf(const QByteArray& json) {
  // Looking up a missing key gives an undefined value, which is not the same as JSON null and
  // cannot be written as JSON text.
  if (json.isEmpty()) return QJsonObject{}.value(u"v");
  // The value is wrapped in an object because a JSON document needs an object or an array at its
  // top.
  const QJsonDocument document = QJsonDocument::fromJson("{\"v\":" + json + "}");
  // Stops the run, because a mistyped case would otherwise read as an absent value and could pass
  // for the wrong reason.
  if (!document.isObject()) qFatal("bad case: %s", json.constData());
  return document.object().value(u"v");
}

// Both ends belong to the range: the "bound" rows accept 0 as an integer and 100 as a real.
constexpr Range kSmall{0, 100};
// Lies outside kSmall and is the value of no case, so getting -7 back means that the field was
// refused.
constexpr qint64 kDefault = -7;

}  // namespace

class RecordJsonTest : public QObject {
  Q_OBJECT
 private slots:
  // Each value is read twice, with the wide range and with the small one, so a row shows whether
  // the kind of value or only its size is refused.
  void integers_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("anyRange");  // with every 64-bit value allowed
    QTest::addColumn<qint64>("inSmall");   // with 0..100 allowed
    QTest::newRow("whole") << QByteArray("42") << qint64(42) << qint64(42);
    QTest::newRow("half rounds up") << QByteArray("1.5") << qint64(2) << qint64(2);
    QTest::newRow("below a half rounds down") << QByteArray("1.4") << qint64(1) << qint64(1);
    // Rounds to -2, which the wide range takes and 0..100 refuses.
    QTest::newRow("negative half away from zero") << QByteArray("-1.5") << qint64(-2) << kDefault;
    QTest::newRow("rounds into the range") << QByteArray("100.4") << qint64(100) << qint64(100);
    // Rounding comes before the range check: 100.5 becomes 101 and is refused, while 100.4 above
    // becomes 100 and passes.
    QTest::newRow("rounds out of the range") << QByteArray("100.5") << qint64(101) << kDefault;
    QTest::newRow("bound") << QByteArray("0") << qint64(0) << qint64(0);
    // This is 2^53 + 1, which a double cannot hold; going through one would give 9007199254740992.
    QTest::newRow("exact beyond a double")
        << QByteArray("9007199254740993") << qint64(9007199254740993LL) << kDefault;
    QTest::newRow("largest") << QByteArray("9223372036854775807") << kDefault << kDefault;
    // Converting a double this large to a 64-bit integer is undefined in C++, so it must be
    // refused before the conversion.
    QTest::newRow("far too large") << QByteArray("1e300") << kDefault << kDefault;
    QTest::newRow("far too small") << QByteArray("-1e300") << kDefault << kDefault;
    // Nothing is converted between kinds: digits in a text are not a number, and true is not 1.
    QTest::newRow("text") << QByteArray("\"7\"") << kDefault << kDefault;
    QTest::newRow("flag") << QByteArray("true") << kDefault << kDefault;
    QTest::newRow("null") << QByteArray("null") << kDefault << kDefault;
    QTest::newRow("list") << QByteArray("[1]") << kDefault << kDefault;
    QTest::newRow("absent") << QByteArray() << kDefault << kDefault;
  }
  void integers() {
    QFETCH(QByteArray, json);
    QFETCH(qint64, anyRange);
    QFETCH(qint64, inSmall);
    QCOMPARE(record_json::integer(valueOf(json), record_json::kAnyInteger, kDefault), anyRange);
    QCOMPARE(record_json::integer(valueOf(json), kSmall, kDefault), inSmall);
  }

  void reals_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("anyRange");
    QTest::addColumn<double>("inSmall");
    QTest::newRow("fraction kept") << QByteArray("12.25") << 12.25 << 12.25;
    QTest::newRow("bound") << QByteArray("100") << 100.0 << 100.0;
    // Reals are checked against the range as they are, without rounding, so -0.5 is below 0 and
    // gives the default.
    QTest::newRow("outside") << QByteArray("-0.5") << -0.5 << -7.0;
    // Still a finite double, so the wide range accepts it.
    QTest::newRow("huge") << QByteArray("1e308") << 1e308 << -7.0;
    QTest::newRow("text") << QByteArray("\"1\"") << -7.0 << -7.0;
    QTest::newRow("absent") << QByteArray() << -7.0 << -7.0;
  }
  void reals() {
    QFETCH(QByteArray, json);
    QFETCH(double, anyRange);
    QFETCH(double, inSmall);
    QCOMPARE(record_json::real(valueOf(json), record_json::kAnyReal, -7.0), anyRange);
    QCOMPARE(record_json::real(valueOf(json), kSmall, -7.0), inSmall);
  }

  // Each value is read both as a text with the default "Unknown" and as a flag with the default
  // true. Only the row "false" can show that a flag was really read, as true equals the default.
  void textsAndFlags_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flag");  // with true as the default
    QTest::newRow("text") << QByteArray("\"Song\"") << "Song" << true;
    // The text is not trimmed before the check for emptiness, so a single space is kept.
    QTest::newRow("blank text is text") << QByteArray("\" \"") << " " << true;
    QTest::newRow("empty text is absent") << QByteArray("\"\"") << "Unknown" << true;
    QTest::newRow("number") << QByteArray("5") << "Unknown" << true;
    QTest::newRow("false") << QByteArray("false") << "Unknown" << false;
    QTest::newRow("zero is no flag") << QByteArray("0") << "Unknown" << true;
    QTest::newRow("absent") << QByteArray() << "Unknown" << true;
  }
  void textsAndFlags() {
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(bool, flag);
    QCOMPARE(record_json::text(valueOf(json), QStringLiteral("Unknown")), text);
    QCOMPARE(record_json::flag(valueOf(json), true), flag);
  }

  // Every key named must hold a non-empty text: one empty "file" fails the whole check although
  // "id" is fine, and the number 3 is not taken as a text.
  void identifyingTextsMustBeNonEmpty() {
    const QJsonObject object{{"id", "t"}, {"file", ""}, {"n", 3}};
    QVERIFY(record_json::hasTexts(object, {"id"}));
    QVERIFY(!record_json::hasTexts(object, {"id", "file"}));
    QVERIFY(!record_json::hasTexts(object, {"n"}));
    QVERIFY(!record_json::hasTexts(object, {"missing"}));
  }

  // The type of the field picks the rule, and the value it already holds serves as the default. So
  // "title" (empty) and "progress" (a text) keep their starting values, while 2.5 is rounded to 3.
  void readLeavesTheFieldWhenTheRuleRefuses() {
    const QJsonObject object{{"title", ""}, {"count", 2.5}, {"progress", "x"}, {"favorite", true}};
    QString title = QStringLiteral("Unknown");
    qint64 count = 0;
    double progress = 4.5;
    // Starts as false so that the true read from the object is seen to be written.
    bool favorite = false;
    record_json::read(object, "title", title);
    record_json::read(object, "count", count);
    record_json::read(object, "progress", progress);
    record_json::read(object, "favorite", favorite);
    QCOMPARE(title, QStringLiteral("Unknown"));
    QCOMPARE(count, qint64(3));
    QCOMPARE(progress, 4.5);
    QCOMPARE(favorite, true);
  }
};

QTEST_GUILESS_MAIN(RecordJsonTest)
#include "record_json_test.moc"
