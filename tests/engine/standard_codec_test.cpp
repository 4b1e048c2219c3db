/*
 * Holds the message codec and the method codec to exact bytes, in both directions. A value is a
 * type byte followed by its content, numbers are little-endian, and texts, byte arrays, lists and
 * maps carry a size first. The method codec builds on this: a call is two values in a row, and a
 * reply is a flag byte with values after it. Input that breaks the format, or a value that has no
 * place in it, must end in CodecError and not in a partial result.
 */
#include <QtTest>

#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

using qlm::CodecError;
using qlm::StandardMessageCodec;
using qlm::StandardMethodCodec;

namespace {

// The hex strings below are often split to show the parts of a message; the compiler joins
// neighbouring literals, so this sees one text.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QString kindOf(const QVariant& v) { return QString::fromLatin1(v.metaType().name()); }

}  // namespace

class StandardCodecTest : public QObject {
  Q_OBJECT
 private slots:
  void encodesValuesToTheStandardBytes_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("null") << QVariant() << hex("00");
    QTest::newRow("true") << QVariant(true) << hex("01");
    QTest::newRow("false") << QVariant(false) << hex("02");
    QTest::newRow("int32") << QVariant(1) << hex("0301000000");
    // Two's complement with the lowest byte first: -2 is fffffffe, written as fe ff ff ff.
    QTest::newRow("negative int32") << QVariant(-2) << hex("03feffffff");
    // The value decides the width, not the C++ type, so a small qint64 is sent as type 03 and
    // comes back as an int.
    QTest::newRow("int64 that fits int32") << QVariant(qint64(7)) << hex("0307000000");
    // The first power of two beyond 32 bits: type 04, then eight bytes with the 1 in the fifth.
    QTest::newRow("int64") << QVariant(qint64(1) << 32) << hex("040000000001000000");
    // The type byte stands at offset 0, so seven zero bytes bring the number to offset 8. In the
    // list further down the type byte is at offset 3 and four are enough.
    QTest::newRow("double aligned to 8") << QVariant(1.0) << hex("0600000000000000000000000000f03f");
    QTest::newRow("string") << QVariant(QStringLiteral("hello")) << hex("070568656c6c6f");
    // The size counts UTF-8 bytes, not characters: one letter, size 02.
    QTest::newRow("utf-8 string") << QVariant(QStringLiteral("ü")) << hex("0702c3bc");
    QTest::newRow("empty string") << QVariant(QString("")) << hex("0700");
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2)) << hex("08020102");
    // Type 0c, a count of 2, then each element as a full value with its own type byte: 03 for the
    // 1 and 07 for the "a".
    QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("a")})
                          << hex("0c0203010000000701"
                                 "61");
    QTest::newRow("string list") << QVariant(QStringList{"a", "b"})
                                 << hex("0c0207016107"
                                        "0162");
    // Type 0d and a count of pairs, then key and value in turn, the key being a complete string
    // value as well.
    QTest::newRow("map") << QVariant(QVariantMap{{"a", QVariant()}})
                         << hex("0d01070161"
                                "00");
    // The double's padding counts from the start of the message, not from the list.
    QTest::newRow("double inside a list") << QVariant(QVariantList{true, 1.5})
                                          << hex("0c020106"
                                                 "00000000"
                                                 "000000000000f83f");
  }
  void encodesValuesToTheStandardBytes() {
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    // Compared as hex text so that a failure prints readable bytes.
    QCOMPARE(StandardMessageCodec::encodeMessage(value).toHex(), bytes.toHex());
  }

  void writesLongSizesInThreeAndFiveBytes() {
    // In the size byte, fe announces two more bytes and ff four more, so 254 itself no longer fits
    // in one. Here fe is followed by fe 00, which is 254.
    const QByteArray s254 = StandardMessageCodec::encodeMessage(QString(254, 'x'));
    QCOMPARE(s254.left(4).toHex(), QByteArray("07fefe00"));
    QCOMPARE(s254.size(), 4 + 254);
    const QByteArray s70000 = StandardMessageCodec::encodeMessage(QByteArray(70000, 'x'));
    // 70000 is 0x11170, which gives 70 11 01 00 after the ff.
    QCOMPARE(s70000.left(6).toHex(), QByteArray("08ff70110100"));
    QCOMPARE(s70000.size(), 6 + 70000);
    QCOMPARE(StandardMessageCodec::decodeMessage(s70000).toByteArray().size(), 70000);
  }

  void roundTripsNestedValues() {
    // Picked for the edges: an empty text, a null inside a list, a negative number that needs 64
    // bits, and bytes with a zero among them. The long text has 300 characters of three UTF-8
    // bytes each, so its size is written as 900.
    const QVariantMap value{
        {"paths", QStringList{"/music/ä.flac", ""}},
        {"nested", QVariantList{QVariantMap{{"x", 2.25}}, QVariant(), false, qint64(-1) << 40}},
        {"count", 253},
        {"blob", QByteArray("\0\xff", 2)},
        {"long", QString(300, QChar(0x263A))},
    };
    const QVariant decoded = StandardMessageCodec::decodeMessage(StandardMessageCodec::encodeMessage(value));
    // A string list comes back as a list of texts.
    QVariantMap expected = value;
    expected["paths"] = QVariantList{"/music/ä.flac", ""};
    QCOMPARE(decoded, QVariant(expected));
  }

  void decodesToTheNaturalQtTypes() {
    QCOMPARE(kindOf(StandardMessageCodec::decodeMessage(hex("0301000000"))), QString("int"));
    QCOMPARE(kindOf(StandardMessageCodec::decodeMessage(hex("040000000001000000"))), QString("qlonglong"));
    QVERIFY(!StandardMessageCodec::decodeMessage(hex("00")).isValid());
    // An empty message decodes to the same invalid QVariant as an encoded null, so a caller cannot
    // tell the two apart by the result.
    QVERIFY(!StandardMessageCodec::decodeMessage({}).isValid());
  }

  void decodesTypedLists_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariantList>("values");
    // Elements of a typed list have no type bytes of their own. Type and count take two bytes, so
    // two more bring the first int32 to offset 4; the lists of 8-byte elements need six to reach
    // offset 8.
    QTest::newRow("int32 list") << hex("0902"
                                       "0000"
                                       "0100000002000000")
                                << QVariantList{1, 2};
    QTest::newRow("int64 list") << hex("0a01"
                                       "000000000000"
                                       "0500000000000000")
                                << QVariantList{qint64(5)};
    QTest::newRow("float64 list") << hex("0b01"
                                         "000000000000"
                                         "000000000000e03f")
                                  << QVariantList{0.5};
    QTest::newRow("float32 list") << hex("0e01"
                                         "0000"
                                         "0000c03f")
                                  << QVariantList{1.5f};
  }
  void decodesTypedLists() {
    QFETCH(QByteArray, bytes);
    QFETCH(QVariantList, values);
    const QVariantList decoded = StandardMessageCodec::decodeMessage(bytes).toList();
    // A failed QCOMPARE returns, so the loop below cannot index past a shorter result.
    QCOMPARE(decoded.size(), values.size());
    // Compared as doubles, so one loop serves whole and floating numbers; the type of the decoded
    // elements is not checked here.
    for (int i = 0; i < values.size(); ++i) QCOMPARE(decoded[i].toDouble(), values[i].toDouble());
  }

  void refusesMalformedMessages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("truncated int32") << hex("030100");
    QTest::newRow("unknown type") << hex("20");
    QTest::newRow("bytes after the value") << hex("0000");
    // The byte ff never occurs in UTF-8. It must be refused, not replaced by a substitute
    // character.
    QTest::newRow("invalid utf-8") << hex("0701ff");
    QTest::newRow("string longer than the message") << hex("070561");
    // Five elements are announced and a single null follows.
    QTest::newRow("list longer than the message") << hex("0c0500");
    // The key is the int32 1, while a decoded map is a QVariantMap, whose keys are texts.
    QTest::newRow("map with an integer key") << hex("0d01030100000000");
    QTest::newRow("typed list longer than the message")
        << hex("0905"
               "0000"
               "01000000");
    // A size of 4294967295 with nothing after it; the refusal has to be a CodecError, not a failed
    // allocation.
    QTest::newRow("huge size") << hex("08ffffffffff");
  }
  void refusesMalformedMessages() {
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMessageCodec::decodeMessage(bytes));
  }

  void refusesValuesItCannotEncode() {
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMessageCodec::encodeMessage(QVariant(QPoint(1, 2))));
    // A list must pass on the refusal of an element, and a QUrl is not quietly turned into text.
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMessageCodec::encodeMessage(QVariantList{QUrl("file:/a")}));
  }

  void encodesAMethodCallAsNameThenArguments() {
    const QByteArray bytes = StandardMethodCodec::encodeMethodCall({"open", QStringList{"a"}});
    QCOMPARE(bytes.toHex(), hex("07046f70656e"
                                "0c01070161")
                                .toHex());
    const qlm::MethodCall call = StandardMethodCodec::decodeMethodCall(bytes);
    QCOMPARE(call.method, QString("open"));
    // The string list went out as a plain list, so it comes back as a QVariantList.
    QCOMPARE(call.arguments, QVariant(QVariantList{"a"}));
  }

  void refusesMalformedMethodCalls() {
    // The name must be a string; here it is the int32 1.
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMethodCodec::decodeMethodCall(hex("0301000000"
                                                                                   "00")));
    // The arguments may not be left out: a call without any still carries a null, the byte 00.
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMethodCodec::decodeMethodCall(hex("07046f70656e")));
    // One null is the arguments, and the second is a value too many.
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMethodCodec::decodeMethodCall(hex("07046f70656e"
                                                                                   "0000")));
  }

  void encodesEnvelopes() {
    // The first byte is the flag for success and the second is the result, here null.
    QCOMPARE(StandardMethodCodec::encodeSuccessEnvelope({}).toHex(), QByteArray("0000"));
    QCOMPARE(StandardMethodCodec::encodeSuccessEnvelope(true).toHex(), QByteArray("0001"));
    // A null QString is written as null, 00, whereas an empty text would be 07 00.
    QCOMPARE(StandardMethodCodec::encodeErrorEnvelope({"bad", QString(), QVariant()}).toHex(),
             hex("010703626164"
                 "00"
                 "00")
                 .toHex());
    QCOMPARE(StandardMethodCodec::encodeErrorEnvelope({"bad", "why", 3}).toHex(), hex("010703626164"
                                                                                      "0703776879"
                                                                                      "0303000000")
                                                                                      .toHex());
  }

  void decodesEnvelopes() {
    const qlm::MethodReply success =
        StandardMethodCodec::decodeEnvelope(hex("000701"
                                                "61"));
    QCOMPARE(success.kind, qlm::MethodReply::Kind::success);
    QCOMPARE(success.result, QVariant("a"));

    // With the optional stack trace that some senders append.
    const qlm::MethodReply error =
        StandardMethodCodec::decodeEnvelope(hex("010703626164"
                                                "0703776879"
                                                "00"
                                                "00"));
    QCOMPARE(error.kind, qlm::MethodReply::Kind::error);
    QCOMPARE(error.error.code, QString("bad"));
    QCOMPARE(error.error.message, QString("why"));
    QVERIFY(!error.error.details.isValid());

    // No bytes at all means that nobody handled the call. A success without a result still has two
    // bytes, 00 00, so the two stay distinct.
    QCOMPARE(StandardMethodCodec::decodeEnvelope({}).kind, qlm::MethodReply::Kind::notImplemented);
  }

  void refusesMalformedEnvelopes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("unknown flag") << hex("0200");
    // The flag alone is not the same as an empty envelope: a success has to carry a value, if only
    // null.
    QTest::newRow("success without a value") << hex("00");
    QTest::newRow("error code not a string")
        << hex("01"
               "0301000000"
               "00"
               "00");
    // The message may be null, but a value of another type, here true, is refused.
    QTest::newRow("error message not a string")
        << hex("010703626164"
               "01"
               "00");
    // After the code come a null message, null details and one null in the place of the stack
    // trace; the fourth null is too much.
    QTest::newRow("bytes after the error")
        << hex("010703626164"
               "00"
               "00"
               "00"
               "00");
  }
  void refusesMalformedEnvelopes() {
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(CodecError, StandardMethodCodec::decodeEnvelope(bytes));
  }
};

QTEST_GUILESS_MAIN(StandardCodecTest)
#include "standard_codec_test.moc"
