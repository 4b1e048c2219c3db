// The support mail: its body line by line, the URI component encoding that a mail program has to
// read back exactly, and the country taken from a locale name.

#include <QTimeZone>
#include <QUrlQuery>
#include <QtTest>

#include "features/settings/support_mail.h"

using namespace qlm;

namespace {

// Compares the mail's text, its mailto URI and the country lookup with literal expected values.
// The body and URI tests start from one fixed set of facts and change only the fields they are
// about. The URI test takes its expected body from supportMailBody itself, so it proves the
// encoding alone; the wording is held by the test that compares the lines.
SupportMailFacts someFacts() {
  SupportMailFacts facts;
  facts.version = "1.0.3 (4)";
  facts.system = "Linux Debian GNU/Linux 12 (bookworm)";
  facts.language = "pt-BR";
  facts.country = "BR";
  // The small numbers show whether the body pads them: 42 ms has to appear as .042 and month 3 as
  // 03.
  facts.time = QDateTime(QDate(2024, 3, 9), QTime(21, 5, 7, 42), QTimeZone::utc());
  facts.tracks = 1234;
  facts.playlists = 7;
  return facts;
}

}  // namespace

class SupportMailTest : public QObject {
  Q_OBJECT
 private slots:
  void bodyHasTheThirteenLines() {
    // Splitting keeps empty parts, so a line break after the last line would show up here as a
    // fourteenth, empty element.
    const QStringList lines = supportMailBody(someFacts()).split("\r\n");
    QCOMPARE(lines, QStringList({"Hi,", "", "", "", "--- App & Computer ---",
                                 "Generated: 2024-03-09T21:05:07.042Z", "App: Quilmera (desktop) 1.0.3 (4)",
                                 "System: Linux Debian GNU/Linux 12 (bookworm)", "Language: pt-BR",
                                 "Country: BR", "--- Library ---", "Tracks: 1234", "Playlists: 7"}));
  }

  void timeIsWrittenInUtc() {
    SupportMailFacts facts = someFacts();
    // 01:05 on 10 March at UTC+4 is 21:05 on 9 March in UTC, so a body written in local time would
    // have both the wrong hour and the wrong day.
    facts.time = QDateTime(QDate(2024, 3, 10), QTime(1, 5, 7, 42), QTimeZone(4 * 3600));
    QVERIFY(supportMailBody(facts).contains("Generated: 2024-03-09T21:05:07.042Z"));
  }

  void emptyLibraryCountsZero() {
    SupportMailFacts facts = someFacts();
    facts.tracks = 0;
    facts.playlists = 0;
    const QString body = supportMailBody(facts);
    QVERIFY(body.endsWith("Tracks: 0\r\nPlaylists: 0"));
  }

  // A mail program decodes the query back into exactly the subject and the body.
  void uriCarriesSubjectAndBodyIntact() {
    SupportMailFacts facts = someFacts();
    // Characters that are special in a query: a bare & would end the body item early, a bare %
    // would start an escape, and form decoders read + as a space. The é takes two bytes in UTF-8.
    facts.system = QString::fromUtf8("Linux Fédora & Co + 100%");
    const QString uri = supportMailUri("help@example.org", facts);
    QVERIFY(uri.startsWith("mailto:help@example.org?subject=Support%2C%20Quilmera&body=Hi%2C%0D%0A%0D%0A"));
    const QUrl url(uri, QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QString("mailto"));
    QCOMPARE(url.path(), QString("help@example.org"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), QString("Support, Quilmera"));
    QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), supportMailBody(facts));
    // Writing the parsed URL out again gives the same string, so QUrl neither adds nor drops an
    // escape on the way.
    QCOMPARE(url.toString(QUrl::FullyEncoded), uri);
  }

  void countryOfLocaleName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("country");
    QTest::newRow("encoding") << "en_US.UTF-8"
                              << "US";
    QTest::newRow("plain") << "de_DE"
                           << "DE";
    QTest::newRow("dash") << "pt-BR"
                          << "BR";
    // The region is the third part here, so a lookup that takes whatever follows the language
    // would return the script.
    QTest::newRow("script and region") << "zh_Hant_TW"
                                       << "TW";
    QTest::newRow("language only") << "en"
                                   << "unknown";
    // The last part is a script of four letters; taking the last part without checking it would
    // give a wrong country instead of "unknown".
    QTest::newRow("script only") << "zh_Hant"
                                 << "unknown";
    QTest::newRow("C locale") << "C"
                              << "unknown";
    QTest::newRow("empty") << ""
                           << "unknown";
    QTest::newRow("modifier after encoding") << "sr_RS.UTF-8@latin"
                                             << "RS";
  }
  void countryOfLocaleName() {
    QFETCH(QString, name);
    QFETCH(QString, country);
    QCOMPARE(countryOfLocale(name), country);
  }
};

QTEST_GUILESS_MAIN(SupportMailTest)
#include "support_mail_test.moc"
