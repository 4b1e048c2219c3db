/*
 * Checks the plain values under the cloud import: drive keys, token answers, saved sessions,
 * folder entries and the decoding of a drive's answer. Each test hands literal values or JSON to a
 * function and compares the result or the exception, without any server. Times are counted from
 * one fixed instant that is passed in, so expected expiries are exact numbers. The tests share no
 * changing state; the last one captures the console to measure a logged line.
 */
#include <QJsonDocument>
#include <QtTest>

#include "cloud_test_rig.h"
#include "features/import/cloud/cloud_drive_id.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/cloud_models.h"
#include "features/import/cloud/cloud_tokens.h"
#include "features/import/cloud/drives/cloud_drive.h"

using namespace qlm;

namespace {

// In milliseconds, while token answers give their lifetime in seconds: 3600 seconds from here is
// 1'700'003'600'000.
constexpr qint64 now = 1'700'000'000'000;

// Text that is not a JSON object gives an empty object instead of an error, so a slip in a literal
// shows up as missing keys.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

class CloudModelsTest : public QObject {
  Q_OBJECT

 private slots:
  void drivesAreOfferedInTheirOrderWithTheirKeys() {
    QStringList keys;
    for (CloudDriveId d : allCloudDrives()) keys << cloudDriveKey(d);
    QCOMPARE(keys, QStringList({"dropbox", "google_drive", "onedrive", "box", "yandex"}));
    QCOMPARE(cloudDriveDisplayName(CloudDriveId::yandex), QString("Yandex"));
    QCOMPARE(cloudDriveLogo(CloudDriveId::googleDrive), QString("assets/icons/cloud_google_drive.png"));
    QCOMPARE(cloudDriveFromKey("box"), std::optional(CloudDriveId::box));
    // The lookup is case sensitive, and an unknown key gives no drive instead of an error.
    QCOMPARE(cloudDriveFromKey("Box"), std::nullopt);
  }

  // A lifetime may come as a number or as text holding a number. One that can't be read counts as
  // missing and does not fail the answer.
  void tokenAnswerLifetimes_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("expectedSeconds");  // -1: no expiry
    QTest::newRow("number") << QByteArray(R"({"access_token":"a","expires_in":3600})") << qint64(3600);
    QTest::newRow("text") << QByteArray(R"({"access_token":"a","expires_in":"3600"})") << qint64(3600);
    QTest::newRow("text that is no number")
        << QByteArray(R"({"access_token":"a","expires_in":"abc"})") << qint64(-1);
    // Rounding to 3600 would give the token more life than the answer promised.
    QTest::newRow("real is cut") << QByteArray(R"({"access_token":"a","expires_in":3599.9})") << qint64(3599);
    QTest::newRow("missing") << QByteArray(R"({"access_token":"a"})") << qint64(-1);
    QTest::newRow("object") << QByteArray(R"({"access_token":"a","expires_in":{}})") << qint64(-1);
  }
  void tokenAnswerLifetimes() {
    QFETCH(QByteArray, answer);
    QFETCH(qint64, expectedSeconds);
    const CloudTokens tokens =
        CloudTokens::fromResponse(QJsonDocument::fromJson(answer).object(), std::nullopt, now);
    if (expectedSeconds < 0) {
      QCOMPARE(tokens.expiresAtMs, std::nullopt);
    } else {
      QCOMPARE(tokens.expiresAtMs, std::optional(now + expectedSeconds * 1000));
    }
  }

  // An empty refresh token counts as none. If it replaced the old one, the session could not be
  // renewed again and the user would have to sign in anew.
  void aTokenAnswerWithoutNewRefreshTokenKeepsTheOldOne() {
    const auto empty =
        CloudTokens::fromResponse(parse(R"({"access_token":"a","refresh_token":""})"), "old", now);
    QCOMPARE(empty.refreshToken, std::optional<QString>("old"));
    const auto fresh =
        CloudTokens::fromResponse(parse(R"({"access_token":"a","refresh_token":"new"})"), "old", now);
    QCOMPARE(fresh.refreshToken, std::optional<QString>("new"));
  }

  void aTokenAnswerWithoutAccessTokenIsAFormatError() {
    // A missing, an empty and a non-text access token are all refused in the same way, with the
    // same message.
    for (const char* json : {R"({})", R"({"access_token":""})", R"({"access_token":5})"}) {
      try {
        CloudTokens::fromResponse(parse(json), std::nullopt, now);
        QFAIL(json);
      } catch (const CloudFormatError& e) {
        QCOMPARE(QString(e.what()), QString("no access_token"));
      }
    }
  }

  // 59 and 61 seconds enclose the limit of one minute; the exact boundary is left open. Without an
  // expiry a token does not turn stale, here tried 1'000'000 seconds later.
  void tokensTurnStaleAMinuteBeforeTheyExpire() {
    CloudTokens tokens{"a", std::nullopt, now + 59'000};
    QVERIFY(tokens.stale(now));
    tokens.expiresAtMs = now + 61'000;
    QVERIFY(!tokens.stale(now));
    tokens.expiresAtMs.reset();
    QVERIFY(!tokens.stale(now + 1'000'000'000));
  }

  void tokensAndSessionsRoundTripThroughJson() {
    const CloudTokens bare{"a", std::nullopt, std::nullopt};
    // Absent values leave their key out instead of writing null.
    QCOMPARE(bare.toJson(), parse(R"({"access_token":"a"})"));
    QCOMPARE(CloudTokens::fromJson(bare.toJson()), bare);

    // The expiry needs more than 32 bits, so a narrowing on the way to JSON or back would change
    // it and fail the comparison.
    const CloudSession full{CloudTokens{"a", "r", 1'700'000'123'456}, "me@example.com"};
    QCOMPARE(
        full.toJson(),
        parse(
            R"({"tokens":{"access_token":"a","refresh_token":"r","expires_at":1700000123456},"email":"me@example.com"})"));
    QCOMPARE(CloudSession::fromJson(full.toJson()), full);

    // Reading forgives a null email, which becomes empty, and an expiry that is no number, which
    // becomes no expiry.
    QCOMPARE(CloudSession::fromJson(parse(R"({"tokens":{"access_token":"a"},"email":null})")).email,
             QString());
    QCOMPARE(CloudTokens::fromJson(parse(R"({"access_token":"a","expires_at":"soon"})")).expiresAtMs,
             std::nullopt);
  }

  void malformedSessionsFailToRead() {
    // A wrong type for the tokens object, the email, the access token or the refresh token fails
    // the whole read, unlike the unreadable expiry accepted above.
    for (const char* json :
         {R"({"tokens":"x","email":""})", R"({"tokens":{"access_token":"a"},"email":3})",
          R"({"tokens":{"access_token":7}})", R"({"tokens":{"access_token":"a","refresh_token":1}})"}) {
      QVERIFY_THROWS_EXCEPTION(CloudFormatError, CloudSession::fromJson(parse(json)));
    }
  }

  void entriesCompareAndPrintByAllFields() {
    const CloudEntry song{"/a/Song.mp3", "Song.mp3", false, 1234};
    QCOMPARE(song.toString(), QString("CloudEntry(Song.mp3, 1234 B)"));
    QCOMPARE(CloudEntry({"/a", "a", true, 0}).toString(), QString("CloudEntry(a, folder)"));
    CloudEntry other = song;
    QCOMPARE(other, song);
    // Equal entries must hash alike, or a hash container would not find an entry by an equal copy.
    QCOMPARE(qHash(other), qHash(song));
    // A single byte of difference in size makes another entry, even with the same id and name.
    other.size = 1235;
    QVERIFY(other != song);
  }

  void driveAnswersAreJsonObjects() {
    QCOMPARE(decodeDriveAnswer(200, R"({"a":1})", "/x"), parse(R"({"a":1})"));
    try {
      // Valid JSON that is no object raises the API error with status -1, which tells it apart
      // from a real HTTP status.
      decodeDriveAnswer(200, "null", "/2/files/list_folder");
      QFAIL("null is not an object");
    } catch (const CloudApiError& e) {
      QCOMPARE(e.status(), -1);
      QCOMPARE(e.path(), QString("/2/files/list_folder"));
      QCOMPARE(QString(e.what()), QString("CloudApiError(/2/files/list_folder: HTTP -1)"));
    }
    // Text that is no JSON at all, or holds a byte that is not valid UTF-8, raises the format
    // error instead of the API error.
    QVERIFY_THROWS_EXCEPTION(CloudFormatError, decodeDriveAnswer(200, "{not json", "/x"));
    QVERIFY_THROWS_EXCEPTION(CloudFormatError, decodeDriveAnswer(200, "{\"a\":\"\xff\"}", "/x"));
  }

  void aRefusedRequestLogsAtMost300CharactersOfItsBody() {
    test::LogCapture log;
    // 401 characters, so the limit of 300 has to cut; the leading E shows that the start of the
    // body is what is kept.
    const QByteArray body = "E" + QByteArray(400, 'x');
    try {
      decodeDriveAnswer(404, body, "/drive/v3/files");
      QFAIL("404 is a failure");
    } catch (const CloudApiError& e) {
      QCOMPARE(e.status(), 404);
    }
    const QString line = log.lines().last();
    QVERIFY(line.startsWith("cloud: /drive/v3/files answered 404: Ex"));
    // The limit counts the body alone: the line is its prefix plus exactly 300 characters.
    QCOMPARE(line.size(), QString("cloud: /drive/v3/files answered 404: ").size() + 300);
  }
};

QTEST_GUILESS_MAIN(CloudModelsTest)
#include "cloud_models_test.moc"
