// The phone-share form's rules and the texts of a run's cards.

#include <QtTest>

#include "features/import/phone_share/phone_share_form.h"
#include "features/import/phone_share/phone_share_view.h"

using namespace qlm;

// Tests the free functions behind the form, and phoneShareViewOf, which turns a PhoneShareState
// into the texts and numbers of the cards. No controller runs: the states are filled by hand, so
// each test sets just the fields it needs.
class PhoneShareFormTest : public QObject {
  Q_OBJECT
 private slots:
  void thePhoneIsTheOpeningsElseTheLastStartedElseAndroid() {
    // The opening's choice wins even over a different stored one.
    QCOMPARE(initialSharePeer(SharePeer::android, QString("iphone")), SharePeer::android);
    QCOMPARE(initialSharePeer(std::nullopt, QString("iphone")), SharePeer::iphone);
    QCOMPARE(initialSharePeer(std::nullopt, QString("android")), SharePeer::android);
    QCOMPARE(initialSharePeer(std::nullopt, std::nullopt), SharePeer::android);
    // The stored name is matched by case, so an unknown spelling falls back to Android like a
    // missing one.
    QCOMPARE(initialSharePeer(std::nullopt, QString("IPHONE")), SharePeer::android);
  }

  // The text names what to tap on the phone: when this computer sends, the phone has to receive.
  // The iPhone's labels also carry the word "Tracks".
  void thePhonesChoiceIsTheOppositeOfThisComputers() {
    QCOMPARE(sharePhoneChoice(SharePeer::iphone, ShareDirection::send), QString("Receive Tracks"));
    QCOMPARE(sharePhoneChoice(SharePeer::iphone, ShareDirection::receive), QString("Send Tracks"));
    QCOMPARE(sharePhoneChoice(SharePeer::android, ShareDirection::send), QString("Receive"));
    QCOMPARE(sharePhoneChoice(SharePeer::android, ShareDirection::receive), QString("Send"));
  }

  // The rows fix the order of the checks: a blank name, then separators in either field, then a
  // missing password, then its length. The first problem found is the one shown.
  void iphoneFieldsAreCheckedNameFirst_data() {
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString empty = "Type the Wi-Fi name and its password.";
    const QString separator = "The Wi-Fi name and password cannot contain \":\" or \";\".";
    const QString shortPassword = "The Wi-Fi password needs at least 8 characters.";
    QTest::newRow("no name") << ""
                             << "secret123" << empty;
    QTest::newRow("blank name") << "   "
                                << "secret123" << empty;
    // The password is missing too, but the colon is reported, so separators are checked before an
    // empty password.
    QTest::newRow("name with colon") << "Home:5G"
                                     << "" << separator;
    QTest::newRow("no password") << "Home"
                                 << "" << empty;
    // Four characters are also too few, yet the separator message comes first.
    QTest::newRow("short password with semicolon") << "Home"
                                                   << "ab;c" << separator;
    QTest::newRow("seven characters") << "Home"
                                      << "1234567" << shortPassword;
    // Blanks count as password characters, so eight of them pass, while a name of blanks counts as
    // none.
    QTest::newRow("eight blanks") << "Home"
                                  << "        "
                                  << "";
    QTest::newRow("fine") << " Home "
                          << "secret123"
                          << "";
  }
  void iphoneFieldsAreCheckedNameFirst() {
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // No problem comes back as an empty optional, which value_or maps to the empty message of the
    // passing rows.
    QCOMPARE(iphoneFieldsProblem(ssid, password).value_or(QString()), message);
  }

  void sendingNeedsATrackReceivingNothing() {
    QVERIFY(!shareCanStart(ShareDirection::send, 0));
    QVERIFY(shareCanStart(ShareDirection::send, 1));
    QVERIFY(shareCanStart(ShareDirection::receive, 0));
  }

  // Six phases share five contents: done and interrupted both show the result card, which tells
  // them apart by its title.
  void cardsFollowThePhase_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("content");
    QTest::newRow("idle") << int(SharePhase::idle) << "form";
    QTest::newRow("waiting") << int(SharePhase::waiting) << "waiting";
    QTest::newRow("transferring") << int(SharePhase::transferring) << "transferring";
    QTest::newRow("done") << int(SharePhase::done) << "result";
    QTest::newRow("interrupted") << int(SharePhase::interrupted) << "result";
    QTest::newRow("failed") << int(SharePhase::failed) << "failed";
  }
  void cardsFollowThePhase() {
    QFETCH(int, phase);
    PhoneShareState s;
    s.phase = SharePhase(phase);
    // QTEST compares with the current row's "content" column, so that one needs no QFETCH.
    QTEST(phoneShareViewOf(s).content, "content");
  }

  void sendingShowsItsShareAndTheResultItsCounts() {
    // The direction is left at its default, which the texts below show to be sending.
    PhoneShareState s;
    s.peer = SharePeer::iphone;
    s.phase = SharePhase::transferring;
    s.peerAddress = "192.168.1.30";
    PhoneShareView view = phoneShareViewOf(s);
    QCOMPARE(view.transferTitle, QString("Sending Tracks"));
    // -1 stands for no known share, as the total is still 0; a real 0 would mean that nothing has
    // been sent yet.
    QCOMPARE(view.progress, -1.0);  // nothing to count yet
    QCOMPARE(view.peerText, QString("Connected to 192.168.1.30"));
    QCOMPARE(view.waitingLine,
             QString("On the iPhone, open Import, then Android, choose Receive Tracks and scan the code."));
    s.total = 4;
    s.sent = 1;
    s.skipped = 1;
    view = phoneShareViewOf(s);
    // 1 sent of 4 is 0.25; the skipped track does not count as progress.
    QCOMPARE(view.progress, 0.25);
    QCOMPARE(view.progressLine, QString("1/4"));

    s.phase = SharePhase::interrupted;
    view = phoneShareViewOf(s);
    QVERIFY(!view.resultComplete);
    QCOMPARE(view.resultTitle, QString("Sending Interrupted"));
    QCOMPARE(view.resultCount, QString("1 track(s) sent."));
    QCOMPARE(view.skippedText, QString("1 not supported by the phone"));
    QVERIFY(!view.showsInLibrary);
  }

  void receivingListsTheNewestNamesAndSaysTheyAreInTheLibrary() {
    PhoneShareState s;
    s.direction = ShareDirection::receive;
    s.phase = SharePhase::transferring;
    // Counts down so that "8.mp3" is at the front, where the newest name belongs.
    for (int i = 8; i >= 1; --i) s.received << QString("%1.mp3").arg(i);
    PhoneShareView view = phoneShareViewOf(s);
    QCOMPARE(view.transferTitle, QString("Receiving Tracks"));
    // While receiving, progress stays at -1 and its line empty, although eight names have come in.
    QCOMPARE(view.progress, -1.0);
    QVERIFY(view.progressLine.isEmpty());
    // Six names are shown and the other two are summed up: 8 - 6 = 2, hence "+2". The result's
    // count still covers all eight.
    QCOMPARE(view.receivedNames.size(), 6);
    QCOMPARE(view.receivedNames.first(), QString("8.mp3"));
    QCOMPARE(view.receivedMore, QString("+2"));
    s.phase = SharePhase::done;
    view = phoneShareViewOf(s);
    QVERIFY(view.resultComplete);
    QCOMPARE(view.resultTitle, QString("Receiving Complete"));
    QCOMPARE(view.resultCount, QString("8 track(s) received."));
    QVERIFY(view.showsInLibrary);
    QVERIFY(view.skippedText.isEmpty());
  }

  // Only the beginning of each text is compared, so what follows it can change freely. An
  // unreachable phone and a general failure begin alike.
  void failuresNameTheirCause_data() {
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("start");
    QTest::newRow("port busy") << int(ShareProblem::portBusy) << "Port 8080 is in use on this computer.";
    QTest::newRow("no network") << int(ShareProblem::noNetwork)
                                << "This computer is not connected to a network.";
    QTest::newRow("not reached") << int(ShareProblem::notReached) << "Connection Failed, Please Try Again";
    QTest::newRow("failed") << int(ShareProblem::failed) << "Connection Failed, Please Try Again";
  }
  void failuresNameTheirCause() {
    QFETCH(int, problem);
    QFETCH(QString, start);
    PhoneShareState s;
    s.phase = SharePhase::failed;
    s.problem = ShareProblem(problem);
    QVERIFY(phoneShareViewOf(s).failureText.startsWith(start));
  }
};

QTEST_GUILESS_MAIN(PhoneShareFormTest)
#include "phone_share_form_test.moc"
