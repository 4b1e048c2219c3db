// The preference file's text joined from kept pieces must be, byte for byte, the indented JSON
// document of all the entries: what earlier versions wrote and read.

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>
#include <limits>

#include "core/prefs/preference_file_text.h"

using qlm::PrefValue;

namespace {

using Entries = std::vector<std::pair<QString, PrefValue>>;

// The reference answer, built by Qt's own JSON writer. The copy of kept is filled with the encoded
// values, so a value takes the place of a kept entry under the same key. QJsonObject orders its
// keys itself, so the order of values does not matter.
QByteArray wholeDocument(const Entries& values, QJsonObject kept) {
  for (const auto& [key, value] : values) kept.insert(key, qlm::encodePrefValue(value));
  return QJsonDocument(kept).toJson(QJsonDocument::Indented);
}

// Revisions count up from 1 in the order of the list, not of the keys: b then a gives b revision 1
// and a revision 2. A key listed twice would end with its last value and the later revision.
std::map<QString, qlm::StoredPref> stored(const Entries& values) {
  std::map<QString, qlm::StoredPref> result;
  quint64 revision = 0;
  for (const auto& [key, value] : values) result.insert_or_assign(key, qlm::StoredPref{value, ++revision});
  return result;
}

QJsonObject jsonObject(const char* json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

// Lets QTest carry Entries in a data column and QFETCH take it out again. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Entries)

class PreferenceFileTextTest : public QObject {
  Q_OBJECT
 private slots:
  void theTextIsTheWholeDocument_data() {
    QTest::addColumn<Entries>("values");
    QTest::addColumn<QJsonObject>("kept");
    QTest::newRow("nothing") << Entries{} << QJsonObject();
    // The numbers sit at the edges of their types. The greatest qint64, 9223372036854775807, lies
    // past 2^53, where a double no longer holds each integer, and -5e-324 has the smallest
    // magnitude a double can have above zero.
    QTest::newRow("each type") << Entries{{"text", QString("dark")},
                                          {"empty text", QString()},
                                          {"int", qint64(3)},
                                          {"negative", qint64(-7)},
                                          {"big", std::numeric_limits<qint64>::max()},
                                          {"whole real", 83.0},
                                          {"real", 0.1},
                                          {"huge real", 1e300},
                                          {"tiny real", -5e-324},
                                          {"true", true},
                                          {"false", false},
                                          {"no texts", QStringList()},
                                          {"texts", QStringList{"a", "Ä b", ""}}}
                               << QJsonObject();
    // The space after \x01 belongs to the test: a hex escape in C++ takes every hex digit that
    // follows, so "\x01bell" would swallow the b and the e as well.
    QTest::newRow("texts that need escapes")
        << Entries{{"quotes", QString("say \"hi\" \\ back")},
                   {"controls", QString("tab\tline\nfeed\x01 bell\x07")},
                   {"beyond the basic plane", QString::fromUtf8("\xF0\x9F\x98\x80 \xE2\x80\xA8 </x>")},
                   {"list", QStringList{"\"", "\\", "\n"}}}
        << QJsonObject();
    // U+1F600 is two UTF-16 units below U+FFFD; "B" sorts before "a", the empty key first.
    QTest::newRow("keys in the document's order")
        << Entries{{"b", qint64(1)},
                   {"a", qint64(2)},
                   {"", qint64(3)},
                   {"B", qint64(4)},
                   {QString::fromUtf8("\xC3\xA9"), qint64(5)},
                   {QString::fromUtf8("\xF0\x9F\x98\x80"), qint64(6)},
                   {QString::fromUtf8("\xEF\xBF\xBD"), qint64(7)},
                   {"key \"quoted\"\n", qint64(8)}}
        << QJsonObject();
    // The kept keys a, c, e, f and g lie around the values b and d, so the two sources have to be
    // merged by key; writing one after the other would give another order.
    QTest::newRow("entries kept as read, among the values")
        << Entries{{"b", QString("x")}, {"d", QStringList{"y"}}}
        << jsonObject(R"({"a": [1, {"x": 2}], "c": null, "e": {"int": 2.5}, "f": "plain", "g": {}})");
    QTest::newRow("only entries kept as read") << Entries{} << jsonObject(R"({"events": [[], [true, 1.5]]})");
  }
  void theTextIsTheWholeDocument() {
    QFETCH(Entries, values);
    QFETCH(QJsonObject, kept);
    qlm::PreferenceFileText text("preferences.json");
    // The text object is new for each row, so no piece from an earlier row can stand in for one
    // that is made wrongly here.
    const qlm::PreferenceFiles files = text.of(stored(values), kept);
    QCOMPARE(files.main, wholeDocument(values, kept));
    // No value in the rows is large enough for a file of its own, so main alone must hold
    // everything.
    QVERIFY(files.sides.empty());
  }

  // A piece is kept while its revision stays; a new revision, a removal and a key that changes
  // from kept to a value of ours each change the text.
  void aNewRevisionReplacesTheKeptPiece() {
    // One object serves every step below, since the pieces it keeps between calls are what is
    // tested.
    qlm::PreferenceFileText text("preferences.json");
    const QJsonObject kept = jsonObject(R"({"events": [1, 2]})");
    std::map<QString, qlm::StoredPref> values{{"ids", {QStringList{"a", "b"}, 1}}, {"volume", {40.0, 2}}};
    QCOMPARE(text.of(values, kept).main,
             wholeDocument({{"ids", QStringList{"a", "b"}}, {"volume", 40.0}}, kept));

    // Only volume gets a new revision, 3 after 2. The piece for ids stays at revision 1 and must
    // still come out right beside the changed one.
    values["volume"] = {41.0, 3};
    QCOMPARE(text.of(values, kept).main,
             wholeDocument({{"ids", QStringList{"a", "b"}}, {"volume", 41.0}}, kept));

    values.erase("ids");
    QCOMPARE(text.of(values, kept).main, wholeDocument({{"volume", 41.0}}, kept));

    // The key comes back after its removal with a revision not used before, as a changed value
    // needs: under the old revision 1 the earlier piece could pass for current.
    values["ids"] = {QStringList{"c"}, 4};
    // Until now events came from the kept entries. It becomes a value here, and the call below
    // passes no kept entries, so the old array must not show up again.
    values["events"] = {QString("ours now"), 5};
    const Entries now{{"events", QString("ours now")}, {"ids", QStringList{"c"}}, {"volume", 41.0}};
    QCOMPARE(text.of(values, QJsonObject()).main, wholeDocument(now, QJsonObject()));
  }

  // A large value stands in the document as a reference to a file of its own, which holds its
  // compact entry; the file's name follows the content, so the same ids under a new revision name
  // the same file and other ids another.
  void aLargeValueStandsAsAReferenceToAFileOfItsOwn() {
    // Each id has 24 fixed characters and 12 digits padded with zeros, so i = 7 ends in
    // 000000000007. At 36 characters, two quotes and a comma, 4000 ids come to about 156 000 bytes
    // of compact JSON.
    QStringList ids;
    for (int i = 0; i < 4000; ++i)
      ids << QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
    // The 100 bytes below the limit leave room for what the encoding puts around the text, so this
    // value must stay in the preference file.
    const QString nearLimit(qlm::PreferenceSideFiles::kMinBytes - 100, 'x');
    qlm::PreferenceFileText text("preferences.json");
    std::map<QString, qlm::StoredPref> values{
        {"ids", {ids, 1}}, {"volume", {40.0, 2}}, {"long", {nearLimit, 3}}};
    const qlm::PreferenceFiles first = text.of(values, QJsonObject());
    QCOMPARE(first.sides.size(), size_t(1));
    const qlm::PreferenceSideFile side = first.sides.front();
    QVERIFY2(QRegularExpression("^preferences\\.ids\\.[0-9a-f]{16}\\.json$").match(side.name).hasMatch(),
             qPrintable(side.name));
    QCOMPARE(side.bytes, QJsonDocument(qlm::encodePrefValue(ids).toObject()).toJson(QJsonDocument::Compact));
    // The reference goes in as if it were a kept entry, so wholeDocument puts it where the queue
    // would stand, while the long text is expected inline.
    QJsonObject expected{{"ids", QJsonObject{{"file", side.name}}}};
    QCOMPARE(first.main, wholeDocument({{"volume", 40.0}, {"long", nearLimit}}, expected));

    values["volume"] = {41.0, 4};
    // The same ids under revision 5 instead of 1: a name made from the revision would differ here,
    // one made from the content does not.
    values["ids"] = {ids, 5};
    const qlm::PreferenceFiles same = text.of(values, QJsonObject());
    QCOMPARE(same.sides.size(), size_t(1));
    QCOMPARE(same.sides.front().name, side.name);

    // One id fewer is enough to change the content, and with it the name.
    ids.removeLast();
    values["ids"] = {ids, 6};
    const qlm::PreferenceFiles other = text.of(values, QJsonObject());
    QCOMPARE(other.sides.size(), size_t(1));
    QVERIFY(other.sides.front().name != side.name);

    // With the key gone its side file must no longer be listed, though the calls before returned
    // one.
    values.erase("ids");
    QVERIFY(text.of(values, QJsonObject()).sides.empty());
  }
};

QTEST_GUILESS_MAIN(PreferenceFileTextTest)
#include "preference_file_text_test.moc"
