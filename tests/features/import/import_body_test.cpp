// What the Import section shows for its three flags, and the key that gives each new request to
// open a phone screen a fresh screen.

#include <QtTest>

#include "features/home/screen_flags.h"
#include "features/import/import_body.h"
#include "features/import/phone_link_opening.h"
#include "features/import/phone_share/phone_share_opening.h"

using namespace qlm;

class ImportBodyTest : public QObject {
  Q_OBJECT
 private slots:
  void theFlagsTakeTurnsInTheirOrder_data() {
    QTest::addColumn<bool>("share");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<int>("body");
    QTest::newRow("none") << false << false << false << int(ImportBodyKind::sources);
    // With several flags set, phone share wins over phone link, and phone link over the cloud
    // browser. The flags are not exclusive, so the order decides what is seen.
    QTest::newRow("all three") << true << true << true << int(ImportBodyKind::phoneShare);
    QTest::newRow("link and cloud") << false << true << true << int(ImportBodyKind::phoneLink);
    QTest::newRow("cloud") << false << false << true << int(ImportBodyKind::cloudBrowser);
    QTest::newRow("share and cloud") << true << false << true << int(ImportBodyKind::phoneShare);
  }
  void theFlagsTakeTurnsInTheirOrder() {
    QFETCH(bool, share);
    QFETCH(bool, link);
    QFETCH(bool, cloud);
    QFETCH(int, body);
    QCOMPARE(int(importBodyFor(share, link, cloud)), body);
  }

  void everyNewOpeningChangesTheKeyEvenWithTheSameTracks() {
    // Declared before the body, which works on this container and so has to be destroyed first.
    ProviderContainer c;
    ImportBody body(c);
    QSignalSpy changed(&body, &ImportBody::changed);
    QCOMPARE(body.shown(), QString("sources"));

    openPhoneLink(c, PhoneLinkOpening{std::nullopt, {"t1"}});
    QCOMPARE(body.shown(), QString("phoneLink"));
    const QString first = body.key();
    QVERIFY(first.startsWith("phoneLink"));
    // The opening is equal to the first in every field, yet it counts as a new request: the key
    // must differ so that the screen is built afresh.
    openPhoneLink(c, PhoneLinkOpening{std::nullopt, {"t1"}});
    QVERIFY(body.key() != first);
    QVERIFY(!changed.isEmpty());

    // The older way opens phone share over phone link; closing phone link leaves it shown.
    openPhoneShare(c, PhoneShareOpening{SharePeer::android, ShareDirection::send, {"t1"}});
    QCOMPARE(body.shown(), QString("phoneShare"));
    const QString shareKey = body.key();
    QVERIFY(shareKey.startsWith("phoneShare"));
    // Clearing the flag of a screen that is covered must not change the key, or the visible phone
    // share would be rebuilt under the user.
    c.read(phoneLinkOpenProvider).set(false);
    QCOMPARE(body.key(), shareKey);
    c.read(phoneShareOpenProvider).set(false);
    QCOMPARE(body.shown(), QString("sources"));
  }

  void thePhoneTilesOpenPhoneLinkForTheirPhone() {
    ProviderContainer c;
    ImportBody body(c);
    // Starts with the cloud browser open, to show that a phone tile still brings up phone link.
    c.read(cloudBrowserOpenProvider).set(true);
    body.openPhone("iphone");
    QCOMPARE(body.shown(), QString("phoneLink"));
    QCOMPARE(c.read(phoneLinkOpeningProvider).get()->peer, std::optional(SharePeer::iphone));
    // A tile names only the phone; no tracks are chosen yet, unlike an opening that brings its own
    // track list.
    QVERIFY(c.read(phoneLinkOpeningProvider).get()->trackIds.isEmpty());
    // A second tile replaces the peer of the opening already there.
    body.openPhone("android");
    QCOMPARE(c.read(phoneLinkOpeningProvider).get()->peer, std::optional(SharePeer::android));
  }
};

QTEST_GUILESS_MAIN(ImportBodyTest)
#include "import_body_test.moc"
