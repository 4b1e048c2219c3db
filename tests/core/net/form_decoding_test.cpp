/*
 * Checks how a value is read from a form-encoded query and how a text is escaped for a URL.
 * Reading gives an optional, so a missing name differs from an empty value. Escaping is compared
 * with the expected bytes, which are then decoded to get the text back.
 */
#include <QtTest>

#include "core/net/form_decoding.h"

using namespace qlm;

class FormDecodingTest : public QObject {
  Q_OBJECT
 private slots:
  void readsQueryParametersAsFormsDo_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("expected");  // invalid: none
    QTest::addRow("plus and escapes") << QByteArray("device=Ana%27s+Phone&platform=ios")
                                      << QByteArray("device") << QVariant(QStringLiteral("Ana's Phone"));
    QTest::addRow("utf-8") << QByteArray("device=B%C3%BCro") << QByteArray("device")
                           << QVariant(QStringLiteral("Büro"));
    QTest::addRow("first wins") << QByteArray("a=1&a=2") << QByteArray("a") << QVariant(QStringLiteral("1"));
    // A name without an equals sign is present with an empty value, which is not the same as
    // absent.
    QTest::addRow("no value") << QByteArray("a&b=2") << QByteArray("a") << QVariant(QString());
    // Names are unescaped before they are compared: %61 is the letter a.
    QTest::addRow("escaped name") << QByteArray("pl%61tform=x") << QByteArray("platform")
                                  << QVariant(QStringLiteral("x"));
    QTest::addRow("absent") << QByteArray("a=1") << QByteArray("b") << QVariant();
    // An escape that is not two hex digits makes the value unreadable, and the answer is none
    // instead of the raw text.
    QTest::addRow("broken escape") << QByteArray("a=%zz") << QByteArray("a") << QVariant();
    QTest::addRow("cut escape") << QByteArray("a=x%4") << QByteArray("a") << QVariant();
  }
  void readsQueryParametersAsFormsDo() {
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, name);
    QFETCH(QVariant, expected);
    const std::optional<QString> value = formValue(query, name);
    // Presence is compared first, because an invalid QVariant and an empty text both turn into an
    // empty string.
    QCOMPARE(value.has_value(), expected.isValid());
    if (value) QCOMPARE(*value, expected.toString());
  }

  void encodesAsEncodeUriComponent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");
    QTest::addRow("name") << QStringLiteral("Büro PC") << QByteArray("B%C3%BCro%20PC");
    QTest::addRow("file") << QStringLiteral("Café del Mar.mp3") << QByteArray("Caf%C3%A9%20del%20Mar.mp3");
    QTest::addRow("kept") << QStringLiteral("aZ09-_.!~*'()") << QByteArray("aZ09-_.!~*'()");
    QTest::addRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("a%22b%5Cc");
    QTest::addRow("reserved") << QStringLiteral("a/b?c=d&e#f+g") << QByteArray("a%2Fb%3Fc%3Dd%26e%23f%2Bg");
    // The character is a surrogate pair in a QString. Both halves must be encoded together to give
    // these four bytes.
    QTest::addRow("astral") << QStringLiteral("\U0001F3B5") << QByteArray("%F0%9F%8E%B5");
  }
  void encodesAsEncodeUriComponent() {
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(encodeUriComponent(text), encoded);
    QCOMPARE(QString::fromUtf8(*percentDecode(encoded, false)), text);
  }
};

QTEST_GUILESS_MAIN(FormDecodingTest)
#include "form_decoding_test.moc"
