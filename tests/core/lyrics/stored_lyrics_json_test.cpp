/*
 * Pins down the JSON form of a stored lyrics record: the exact bytes the encoder writes, what the
 * decoder forgives and what it refuses. Missing and null fields fall back to defaults, while a
 * wrong type in most places turns the whole record into nullopt; a source or searchDetails of the
 * wrong type is merely ignored. fullRecord is the shared sample for the exact bytes and the round
 * trip. The last test covers the flags derived from a record and copying with changes.
 */
#include <QtTest>

#include "core/lyrics/stored_lyrics_json.h"

using qlm::LyricsSearchDetails;
using qlm::LyricsSource;
using qlm::StoredLyrics;

namespace {

std::optional<StoredLyrics> decode(const QByteArray& json) { return qlm::decodeStoredLyrics(json); }

StoredLyrics fullRecord() {
  StoredLyrics r;
  r.source = LyricsSource::online;
  // A quote, a line feed and characters of two, three and four UTF-8 bytes show both the escaping
  // and the encoding.
  r.text = "[00:01.00]Line \"one\"\n\u00E9\u6F22\U0001F3B5";
  r.isInstrumental = false;
  r.isDismissed = true;
  r.lrclibId = 1234567;
  r.searchDetails = LyricsSearchDetails{"Title", QString("Artist")};
  r.offsetMs = -1500;
  r.updatedAt = QDateTime(QDate(2024, 3, 7), QTime(18, 4, 9), Qt::UTC);
  return r;
}

}  // namespace

class StoredLyricsJsonTest : public QObject {
  Q_OBJECT
 private slots:
  void writesKeysInTheirOrderCompactly() {
    // The bytes are compared, so the key order and the lack of blanks belong to the format.
    // Characters beyond ASCII are written as plain UTF-8, not as escapes.
    QCOMPARE(qlm::encodeStoredLyrics(fullRecord()),
             QByteArray("{\"version\":1,\"source\":\"online\",\"text\":\"[00:01.00]Line \\\"one\\\"\\n"
                        "\u00E9\u6F22\U0001F3B5\",\"isInstrumental\":false,\"isDismissed\":true,"
                        "\"lrclibId\":1234567,\"searchDetails\":{\"title\":\"Title\",\"artist\":\"Artist\"},"
                        "\"offsetMs\":-1500,\"updatedAt\":\"2024-03-07T18:04:09Z\"}"));
    // Fields without a value, here text, lrclibId and artist, are left out instead of being
    // written as null. The flags and the offset are written even at their defaults.
    StoredLyrics sparse;
    sparse.updatedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    sparse.searchDetails = LyricsSearchDetails{"Only title", std::nullopt};
    QCOMPARE(qlm::encodeStoredLyrics(sparse),
             QByteArray("{\"version\":1,\"source\":\"user\",\"isInstrumental\":false,\"isDismissed\":false,"
                        "\"searchDetails\":{\"title\":\"Only title\"},\"offsetMs\":0,"
                        "\"updatedAt\":\"1970-01-01T00:00:00Z\"}"));
  }

  void roundTripsApartFromFractionsOfASecond() {
    StoredLyrics r = fullRecord();
    // The encoded time ends at the second: 18:04:09.456 is written as 18:04:09, so the fraction is
    // cut and the result equals the untouched sample.
    r.updatedAt = r.updatedAt.addMSecs(456);
    const auto back = decode(qlm::encodeStoredLyrics(r));
    QVERIFY(back);
    StoredLyrics expected = fullRecord();
    QCOMPARE(back->updatedAt, expected.updatedAt);
    // QDateTime compares moments, whatever their time zone, so the UTC form needs a check of its
    // own.
    QCOMPARE(back->updatedAt.timeSpec(), Qt::UTC);
    QCOMPARE(*back, expected);
  }

  void writesLocalTimesInUtc() {
    StoredLyrics r;
    // The zone is 3600 seconds ahead of UTC, so 09:00 there is written as 08:00 with a Z.
    r.updatedAt = QDateTime(QDate(2024, 6, 1), QTime(9, 0), QTimeZone(3600));
    QVERIFY(qlm::encodeStoredLyrics(r).contains("\"updatedAt\":\"2024-06-01T08:00:00Z\""));
  }

  void readsLeniently_data() {
    QTest::addColumn<QByteArray>("json");
    // The word picks the branch of checks in the test below; several rows share "empty" because
    // they must all end in the same default record.
    QTest::addColumn<QString>("check");
    QTest::newRow("empty object is an overlay at the epoch") << QByteArray("{}") << "empty";
    QTest::newRow("unknown source is user") << QByteArray(R"({"source":"radio"})") << "user";
    QTest::newRow("source that is no text is user") << QByteArray(R"({"source":7})") << "user";
    QTest::newRow("fractions are cut toward zero")
        << QByteArray(R"({"offsetMs":1500.9,"lrclibId":12.0})") << "numbers";
    // Cutting toward zero gives -1500, where rounding down would give -1501.
    QTest::newRow("negative fractions too") << QByteArray(R"({"offsetMs":-1500.9})") << "negative";
    QTest::newRow("nulls take defaults")
        << QByteArray(
               R"({"text":null,"isInstrumental":null,"isDismissed":null,"lrclibId":null,"offsetMs":null,"updatedAt":null})")
        << "empty";
    QTest::newRow("searchDetails that is a text is ignored")
        << QByteArray(R"({"searchDetails":"x"})") << "empty";
    QTest::newRow("searchDetails without title")
        << QByteArray(R"({"searchDetails":{"artist":"Band"}})") << "artistOnly";
    QTest::newRow("an unreadable time is the epoch") << QByteArray(R"({"updatedAt":"yesterday"})") << "empty";
  }
  void readsLeniently() {
    QFETCH(QByteArray, json);
    QFETCH(QString, check);
    const auto r = decode(json);
    QVERIFY(r);
    if (check == "empty") {
      QCOMPARE(r->source, LyricsSource::user);
      QCOMPARE(r->text, std::nullopt);
      QVERIFY(!r->isInstrumental && !r->isDismissed);
      QCOMPARE(r->offsetMs, 0);
      QCOMPARE(r->updatedAt.toSecsSinceEpoch(), 0);
      // The fallback time is in local time, unlike a time read from a record, which comes back in
      // UTC.
      QCOMPARE(r->updatedAt.timeSpec(), Qt::LocalTime);
      QVERIFY(r->isOverlay());
    } else if (check == "user") {
      QCOMPARE(r->source, LyricsSource::user);
    } else if (check == "numbers") {
      QCOMPARE(r->offsetMs, 1500);
      QCOMPARE(r->lrclibId, 12);
    } else if (check == "negative") {
      QCOMPARE(r->offsetMs, -1500);
    } else if (check == "artistOnly") {
      // A missing title becomes an empty text and does not discard the artist.
      QCOMPARE(r->searchDetails, (LyricsSearchDetails{"", QString("Band")}));
    }
  }

  // Values of the wrong type only come from edits outside the program: such a file is treated
  // like an unreadable one, so the tag's lyrics show and the next save replaces it.
  void wrongTypesAreNoRecord_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("number as text") << QByteArray(R"({"text":5})");
    QTest::newRow("text as flag") << QByteArray(R"({"isDismissed":"true"})");
    QTest::newRow("number as flag") << QByteArray(R"({"isInstrumental":1})");
    QTest::newRow("text as id") << QByteArray(R"({"lrclibId":"12"})");
    QTest::newRow("text as offset") << QByteArray(R"({"offsetMs":"100"})");
    // The number is valid JSON but far beyond a 64-bit integer, so it is refused instead of being
    // converted.
    QTest::newRow("offset beyond whole milliseconds") << QByteArray(R"({"offsetMs":1e300})");
    QTest::newRow("number as time") << QByteArray(R"({"updatedAt":1700000000})");
    // A text in place of the whole searchDetails is ignored, but a wrong type inside the object
    // rejects the record.
    QTest::newRow("number as search title") << QByteArray(R"({"searchDetails":{"title":3}})");
    QTest::newRow("array") << QByteArray(R"([{"text":"a"}])");
    QTest::newRow("invalid JSON") << QByteArray(R"({"text":)");
    // The byte C3 opens a sequence of two bytes, and 28 is not a valid second one.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"text\":\"\xC3\x28\"}");
  }
  void wrongTypesAreNoRecord() {
    QFETCH(QByteArray, json);
    QCOMPARE(decode(json), std::nullopt);
  }

  void derivedFlags() {
    StoredLyrics r;
    // The ideographic space and the byte order mark count as blank too. QString::trimmed alone
    // would keep the U+FEFF.
    r.text = " \n\u3000\uFEFF";
    QVERIFY(!r.hasText());
    QVERIFY(r.isOverlay());
    // An instrumental mark is content in itself: the record stops being an overlay although it
    // still has no text.
    r.isInstrumental = true;
    QVERIFY(!r.isOverlay());
    r = StoredLyrics{};
    r.text = "words";
    QVERIFY(r.hasText() && !r.isOverlay());
    // Fields not named in the braces keep their values, so text stays and searchDetails stays
    // unset.
    const StoredLyrics moved = r.copyWith({.offsetMs = 40});
    QCOMPARE(moved.offsetMs, 40);
    QCOMPARE(moved.text, r.text);
    QCOMPARE(moved.searchDetails, std::nullopt);
  }
};

QTEST_GUILESS_MAIN(StoredLyricsJsonTest)
#include "stored_lyrics_json_test.moc"
