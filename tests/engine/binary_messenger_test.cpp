/*
 * Checks BinaryMessenger, which passes byte messages to the handler of a named channel, and
 * MethodChannel, which carries method calls and their replies over it. Messages sent while a
 * channel has no handler wait in its buffer; a full buffer drops its oldest message and answers it
 * empty. Setting a handler delivers the waiting messages on a later turn of the event loop, which
 * is why the tests wait with QTRY checks.
 */
#include <QtTest>

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

using qlm::BinaryMessenger;
using qlm::MethodChannel;
using qlm::MethodReply;

namespace {

// Records what a channel's handler receives and answers every message with "ok:" + message.
struct Recorder {
  QList<QByteArray> received;
  // The handler keeps a pointer to this recorder, so the recorder must stay alive and in place
  // while messages can still be delivered to it.
  BinaryMessenger::Handler handler() {
    return [this](const QByteArray& message, BinaryMessenger::Reply reply) {
      received.append(message);
      // Several tests send without a reply callback, so the reply is tested before it is called.
      if (reply) reply("ok:" + message);
    };
  }
};

}  // namespace

class BinaryMessengerTest : public QObject {
  Q_OBJECT
 private slots:
  void keepsOneMessageByDefaultUntilAHandlerComes() {
    BinaryMessenger messenger;
    QList<QByteArray> replies;
    // With room for one message, b pushes out a and c pushes out b, so only c is left for the
    // handler.
    for (const char* m : {"a", "b", "c"})
      messenger.send("ch", m, [&](const QByteArray& r) { replies.append(r); });
    QCOMPARE(messenger.bufferSize("ch"), 1);
    QCOMPARE(messenger.pendingCount("ch"), 1);
    // The two dropped messages were answered empty at once.
    QCOMPARE(replies, (QList<QByteArray>{"", ""}));

    Recorder recorder;
    messenger.setMessageHandler("ch", recorder.handler());
    QVERIFY(recorder.received.isEmpty());  // delivered on a later turn of the event loop
    QTRY_COMPARE(recorder.received, QList<QByteArray>{"c"});
    QCOMPARE(replies, (QList<QByteArray>{"", "", "ok:c"}));
  }

  void aLargerBufferKeepsTheNewestMessagesInOrder() {
    BinaryMessenger messenger;
    messenger.resizeChannelBuffer("qlm/open_files", 64);
    // Of the messages 0 to 69 the buffer keeps the last 64, so 0 to 5 are dropped and 6 is the
    // first to arrive.
    for (int i = 0; i < 70; ++i) messenger.send("qlm/open_files", QByteArray::number(i));
    QCOMPARE(messenger.pendingCount("qlm/open_files"), 64);

    Recorder recorder;
    messenger.setMessageHandler("qlm/open_files", recorder.handler());
    QTRY_COMPARE(recorder.received.size(), 64);
    QCOMPARE(recorder.received.first(), QByteArray("6"));
    QCOMPARE(recorder.received.last(), QByteArray("69"));
  }

  void shrinkingTheBufferDropsTheOldestAtOnce() {
    BinaryMessenger messenger;
    messenger.resizeChannelBuffer("ch", 3);
    for (const char* m : {"a", "b", "c"}) messenger.send("ch", m);
    // Going from three places to one gives up a and b, although no new message arrives to push
    // them out.
    messenger.resizeChannelBuffer("ch", 1);
    Recorder recorder;
    messenger.setMessageHandler("ch", recorder.handler());
    QTRY_COMPARE(recorder.received, QList<QByteArray>{"c"});
  }

  void messagesSentAfterTheHandlerFollowTheBufferedOnes() {
    BinaryMessenger messenger;
    messenger.resizeChannelBuffer("ch", 4);
    messenger.send("ch", "early");
    Recorder recorder;
    messenger.setMessageHandler("ch", recorder.handler());
    // At this point early is still waiting for its turn of the event loop. A direct delivery of
    // late would overtake it, so late has to queue behind.
    messenger.send("ch", "late");
    QTRY_COMPARE(recorder.received, (QList<QByteArray>{"early", "late"}));
  }

  void channelsAreIndependent() {
    BinaryMessenger messenger;
    Recorder a, b;
    messenger.setMessageHandler("a", a.handler());
    messenger.send("b", "for b");
    messenger.send("a", "for a");
    QTRY_COMPARE(a.received, QList<QByteArray>{"for a"});
    QCOMPARE(messenger.pendingCount("b"), 1);
    messenger.setMessageHandler("b", b.handler());
    QTRY_COMPARE(b.received, QList<QByteArray>{"for b"});
  }

  void removingTheHandlerBuffersAgain() {
    BinaryMessenger messenger;
    Recorder recorder;
    messenger.setMessageHandler("ch", recorder.handler());
    // An empty handler unregisters the one before, and the channel goes back to buffering.
    messenger.setMessageHandler("ch", {});
    messenger.send("ch", "x");
    // Gives a wrong delivery the chance to happen before the test checks that there was none.
    QCoreApplication::processEvents();
    QVERIFY(recorder.received.isEmpty());
    QCOMPARE(messenger.pendingCount("ch"), 1);
  }

  void aMethodCallReachesItsHandlerAndTheReplyComesBack() {
    BinaryMessenger messenger;
    MethodChannel receiver(messenger, "qlm/open_files");
    // Both calls are sent before a handler exists. With the default room for one, close would push
    // out open. The size set through the receiver also holds for the sender, since both use the
    // same channel name on one messenger.
    receiver.resizeChannelBuffer(64);
    MethodChannel sender(messenger, "qlm/open_files");
    QList<MethodReply> replies;
    sender.invokeMethod("open", QStringList{"/a.mp3", "/b.mp3"},
                        [&](const MethodReply& r) { replies.append(r); });
    sender.invokeMethod("close", {}, [&](const MethodReply& r) { replies.append(r); });

    QStringList opened;
    receiver.setMethodCallHandler([&](const qlm::MethodCall& call, qlm::MethodResult result) {
      if (call.method == "open") {
        opened = call.arguments.toStringList();
        result.success(opened.size());
      }
      // Other methods are left unanswered: the result answers "not implemented" when dropped.
    });
    QTRY_COMPARE(replies.size(), 2);
    QCOMPARE(opened, (QStringList{"/a.mp3", "/b.mp3"}));
    QCOMPARE(replies[0].kind, MethodReply::Kind::success);
    QCOMPARE(replies[0].result, QVariant(2));
    QCOMPARE(replies[1].kind, MethodReply::Kind::notImplemented);
  }

  void aHandlerMayAnswerLater() {
    BinaryMessenger messenger;
    MethodChannel channel(messenger, "ch");
    std::optional<qlm::MethodResult> kept;
    // Keeping a copy of the result holds the call open after the handler returns. Without it the
    // result would be dropped and the caller would get "not implemented".
    channel.setMethodCallHandler([&](const qlm::MethodCall&, qlm::MethodResult result) { kept = result; });
    std::optional<MethodReply> reply;
    channel.invokeMethod("slow", {}, [&](const MethodReply& r) { reply = r; });
    QTRY_VERIFY(kept.has_value());
    QVERIFY(!reply);
    kept->error("busy", "try later");
    // The answer arrives inside the call to error, without another turn of the event loop.
    QVERIFY(reply);
    QCOMPARE(reply->kind, MethodReply::Kind::error);
    QCOMPARE(reply->error.code, QString("busy"));
    QCOMPARE(reply->error.message, QString("try later"));
  }

  void aThrowingHandlerAnswersWithAnError() {
    BinaryMessenger messenger;
    MethodChannel channel(messenger, "ch");
    // An exception from the handler must not escape into the event loop: its text becomes the
    // message of the error reply.
    channel.setMethodCallHandler(
        [](const qlm::MethodCall&, qlm::MethodResult) { throw std::runtime_error("boom"); });
    std::optional<MethodReply> reply;
    channel.invokeMethod("any", {}, [&](const MethodReply& r) { reply = r; });
    QTRY_VERIFY(reply);
    QCOMPARE(reply->kind, MethodReply::Kind::error);
    QCOMPARE(reply->error.message, QString("boom"));
  }

  void anUndecodableCallIsAnsweredWithAnError() {
    BinaryMessenger messenger;
    MethodChannel channel(messenger, "ch");
    bool called = false;
    channel.setMethodCallHandler([&](const qlm::MethodCall&, qlm::MethodResult) { called = true; });
    std::optional<MethodReply> reply;
    // Sending through the messenger bypasses the channel's encoding, so the receiving side gets
    // bytes that do not decode to a call. The reply is then a raw envelope too, which the test has
    // to decode itself. The handler must not run at all.
    messenger.send("ch", QByteArray::fromHex("0301000000"), [&](const QByteArray& envelope) {
      reply = qlm::StandardMethodCodec::decodeEnvelope(envelope);
    });
    QTRY_VERIFY(reply);
    QVERIFY(!called);
    QCOMPARE(reply->error.code, QString("invalid_call"));
  }
};

QTEST_GUILESS_MAIN(BinaryMessengerTest)
#include "binary_messenger_test.moc"
