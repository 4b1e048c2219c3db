// What the phone-link screen shows for a state: the title by the opening, the content by the
// phase, the sending and receiving cards and their figures, the received names, the failures.

#include <QtTest>

#include "features/import/phone_link/phone_link_view.h"

using namespace qlm;

namespace {

// The base for the tests of a connected phone: no name, no batch and nothing in transit until a
// test sets them.
PhoneLinkState connected() {
  PhoneLinkState s;
  s.phase = LinkPhase::connected;
  s.qrText = "zozuzududa://connect?ip=1.2.3.4&port=8095&key=K&name=D&v=1";
  return s;
}

// By default the batch is unfinished with nothing skipped. Progress is the size of served against
// the number of ids, so served should hold only ids from the list.
OutboxState outbox(QStringList ids, QSet<QString> served, bool finished = false, qint64 skipped = 0) {
  OutboxState o;
  o.batchId = "b1";
  o.trackIds = std::move(ids);
  o.served = std::move(served);
  o.finished = finished;
  o.skipped = skipped;
  return o;
}

}  // namespace

// phoneLinkViewOf works out the whole view from a state and the phone of the opening, so no
// controller or server is needed here. A view is a plain value that doesn't follow later changes:
// after changing the state, a test has to ask for a new one.
class PhoneLinkViewTest : public QObject {
  Q_OBJECT
 private slots:
  void titleFollowsThePhoneOfTheOpening() {
    QCOMPARE(phoneLinkTitle(SharePeer::iphone), QString("iPhone"));
    QCOMPARE(phoneLinkTitle(SharePeer::android), QString("Android"));
    QCOMPARE(phoneLinkTitle(std::nullopt), QString("Transfer tracks"));
  }

  void contentFollowsThePhase_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("content");
    // A link that hasn't started yet looks like one that waits, so a screen shown before its link
    // starts needs no content of its own.
    QTest::newRow("idle") << int(LinkPhase::idle) << "waiting";
    QTest::newRow("waiting") << int(LinkPhase::waiting) << "waiting";
    QTest::newRow("connected") << int(LinkPhase::connected) << "connected";
    QTest::newRow("failed") << int(LinkPhase::failed) << "failed";
  }
  void contentFollowsThePhase() {
    QFETCH(int, phase);
    QFETCH(QString, content);
    PhoneLinkState s;
    s.phase = LinkPhase(phase);
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).content, content);
  }

  void aBatchWaitingForThePhoneIsAnnouncedUntilItIsFinished() {
    PhoneLinkState s = PhoneLinkState::starting();
    s.outbox = outbox({"a"}, {});
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).outboxNote,
             QString("1 track(s) will be sent when the phone connects."));
    // The batch stays in the state after it is finished, so the note has to look at the flag and
    // not just at whether there is an outbox.
    s.outbox->finished = true;
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).outboxNote, QString());
  }

  // A name is cleaned before it is used, and the platform stands in when nothing is left. Only
  // "ios" counts as an iPhone; any other platform here, even an empty one, is shown as Android.
  void theConnectedPhoneIsNamedByItsNameOrItsPlatform_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("iphone");
    QTest::newRow("named") << "Ana's phone"
                           << "ios"
                           << "Connected to Ana's phone" << true;
    QTest::newRow("unnamed iPhone") << ""
                                    << "ios"
                                    << "Connected to iPhone" << true;
    QTest::newRow("unnamed other") << ""
                                   << "android"
                                   << "Connected to Android" << false;
    QTest::newRow("no platform") << ""
                                 << ""
                                 << "Connected to Android" << false;
    // The line break and the space after it become one space, and the break at the end disappears.
    QTest::newRow("a name over two lines") << "Ana's\r\n phone\n"
                                           << "ios"
                                           << "Connected to Ana's phone" << true;
    // The escape character goes but the printable "[2J" after it stays. The line separator U+2028
    // turns into a space and the final tab is trimmed.
    QTest::newRow("escapes and separators") << "\x1b[2JAna\u2028phone\t"
                                            << "android"
                                            << "Connected to [2JAna phone" << false;
    // Nothing is left after cleaning, so this counts as unnamed. Testing the raw name for
    // emptiness would show "Connected to" with nothing after it.
    QTest::newRow("only control characters") << "\n\x07\r"
                                             << "ios"
                                             << "Connected to iPhone" << true;
  }
  void theConnectedPhoneIsNamedByItsNameOrItsPlatform() {
    QFETCH(QString, name);
    QFETCH(QString, platform);
    PhoneLinkState s = connected();
    s.phoneName = name;
    s.phonePlatform = platform;
    const PhoneLinkView view = phoneLinkViewOf(s, std::nullopt);
    QTEST(view.connectedText, "text");
    QTEST(view.phoneIsIphone, "iphone");
  }

  void sendingShowsTheBatchsShareOrTheTitleInTransit() {
    PhoneLinkState s = connected();
    PhoneLinkView view = phoneLinkViewOf(s, std::nullopt);
    QVERIFY(!view.showsSending && view.canPickTracks && view.sentText.isEmpty());

    // An unfinished batch: served out of queued, and no new pick until the phone reports it done.
    s.outbox = outbox({"a", "b", "c", "d"}, {"b"});
    // The total adds the tracks served from the current batch to sentCount: 2 + 1 gives the 3
    // below, while progress is 1 of 4, or 0.25.
    s.sentCount = 2;
    view = phoneLinkViewOf(s, std::nullopt);
    QVERIFY(view.showsSending && !view.canPickTracks);
    QCOMPARE(view.sendingProgress, 0.25);
    QCOMPARE(view.sendingLine, QString("1/4"));
    QCOMPARE(view.sentText, QString("3 track(s) sent."));

    // A download outside a batch runs without a value and names the track.
    s.outbox = outbox({"a"}, {"a"}, true, 2);
    s.moving = "Night Drive";
    s.movingToPhone = true;
    view = phoneLinkViewOf(s, std::nullopt);
    QVERIFY(view.showsSending && view.canPickTracks);
    QCOMPARE(view.sendingProgress, -1.0);
    QCOMPARE(view.sendingLine, QString("Night Drive"));
    QCOMPARE(view.skippedText, QString("2 not supported by the phone"));
    QCOMPARE(view.sentText, QString("3 track(s) sent."));

    // An empty unfinished batch (all its tracks gone) runs without a value too.
    s.outbox = outbox({}, {});
    s.moving.reset();
    // With no tracks there is nothing to divide by, so the result is -1 and not 0/0.
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).sendingProgress, -1.0);
  }

  void receivingShowsTheFileInTransitThenTheCountAndTheLibraryLine() {
    PhoneLinkState s = connected();
    QVERIFY(!phoneLinkViewOf(s, std::nullopt).showsReceiving);
    // The same field names the file in both directions. movingToPhone is still false here, so it
    // belongs to the receiving card.
    s.moving = "song.mp3";
    PhoneLinkView view = phoneLinkViewOf(s, std::nullopt);
    QVERIFY(view.showsReceiving && view.receivingNow);
    QCOMPARE(view.receivingHeading, QString("Receiving Tracks"));
    QCOMPARE(view.receivingName, QString("song.mp3"));
    QVERIFY(!view.showsInLibrary);

    s.moving.reset();
    s.received = {"b.mp3", "a.mp3"};
    // The files have arrived and are counted, but the line that says they are in the library has
    // to wait until the import ends.
    s.importing = true;
    view = phoneLinkViewOf(s, std::nullopt);
    QCOMPARE(view.receivingHeading, QString("2 track(s) received."));
    QVERIFY(!view.receivingNow && !view.showsInLibrary);
    s.importing = false;
    QVERIFY(phoneLinkViewOf(s, std::nullopt).showsInLibrary);

    // Names from the phone stay on one line.
    s.received = {"two\nlines.mp3"};
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).receivedNames, QStringList{"two lines.mp3"});
    // A file in transit is cleaned like the received ones; the two characters of the line break
    // give one space, not two.
    s.moving = "new\r\nsong.mp3";
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).receivingName, QString("new song.mp3"));
  }

  void receivedNamesShowTheNewestSixAndCountTheRest_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("more");
    QTest::newRow("none") << 0 << 0 << "";
    // Exactly six names still fit, so there is no "+0"; with eight, six are shown and the rest
    // becomes "+2".
    QTest::newRow("six") << 6 << 6 << "";
    QTest::newRow("eight") << 8 << 6 << "+2";
    QTest::newRow("nine") << 9 << 6 << "+3";
  }
  void receivedNamesShowTheNewestSixAndCountTheRest() {
    QFETCH(int, count);
    QStringList names;
    // Counts down so that the newest name comes first, the order shownNames expects: it keeps the
    // front of the list and does not sort.
    for (int i = count; i >= 1; --i) names << QString("song %1.mp3").arg(i);
    const ShownNames shown = shownNames(names);
    QTEST(int(shown.names.size()), "shown");
    QTEST(shown.more, "more");
    // Skipped for the empty list, where first() would have no element to return.
    if (count) QCOMPARE(shown.names.first(), QString("song %1.mp3").arg(count));
  }

  void failureTextNamesAMissingNetwork() {
    PhoneLinkState s;
    s.phase = LinkPhase::failed;
    s.problem = LinkProblem::noNetwork;
    QVERIFY(phoneLinkViewOf(s, std::nullopt)
                .failureText.startsWith("This computer is not connected to a network."));
    // Same phase, other problem: the text depends on the problem, and this one gets the general
    // message.
    s.problem = LinkProblem::failed;
    QCOMPARE(phoneLinkViewOf(s, std::nullopt).failureText, QString("Connection Failed, Please Try Again"));
  }
};

QTEST_GUILESS_MAIN(PhoneLinkViewTest)
#include "phone_link_view_test.moc"
