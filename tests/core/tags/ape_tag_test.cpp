// The APEv2 tag as the tag editor reads and rewrites it, from hand-built tags: its items are read
// by their lengths whatever count the footer gives, a tag is rebuilt byte for byte with the count
// of the items it holds, and what cannot be read as items is left out.

#include <QtEndian>
#include <QtTest>

#include "core/tags/ape_tag.h"

using qlm::ApeTag;

namespace {

// Bit 31 says that the tag has a header, bit 29 that this frame is the header; tag() sets the
// first in both frames, the second in the header alone.
constexpr quint32 kHasHeader = 0x80000000u, kIsHeader = 0x20000000u;

QByteArray le32(quint32 n) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(n, bytes.data());
  return bytes;
}

// An item is the value's size, its flags, the key, a zero byte and the value. A nonzero
// `declaredSize` replaces the true size, so that an item can claim more bytes than it has.
QByteArray item(const QByteArray& key, const QByteArray& value, quint32 declaredSize = 0) {
  return le32(declaredSize ? declaredSize : quint32(value.size())) + le32(0) + key + '\0' + value;
}

QByteArray frame(quint32 size, quint32 count, quint32 flags) {
  return "APETAGEX" + le32(2000) + le32(size) + le32(count) + le32(flags) + QByteArray(8, '\0');
}

/// A tag of `items` whose header (when `header`) and footer count `count` items.
QByteArray tag(const QByteArray& items, quint32 count, bool header = true, quint32 headerCount = ~0u) {
  // The size takes in the items and the footer but not the header: "Title" with "Old" makes 4 + 4
  // + 5 + 1 + 3 = 17 bytes, so 49 with the 32-byte footer.
  const quint32 size = quint32(items.size() + ApeTag::kFooterLength);
  const quint32 flags = header ? kHasHeader : 0;
  return (header ? frame(size, headerCount == ~0u ? count : headerCount, flags | kIsHeader) : QByteArray()) +
         items + frame(size, count, flags);
}

}  // namespace

class ApeTagTest : public QObject {
  Q_OBJECT
 private slots:
  void itemsAreReadByTheirLengthsAndTheTagIsRebuiltWithTheirCount_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("rebuilt");
    const QByteArray title = item("Title", "Old"), artist = item("Artist", "Ana"),
                     custom = item("Custom", "kept");
    const QByteArray all = title + artist + custom;
    QTest::newRow("a count above the items") << tag(all, 4) << tag(all, 3);
    QTest::newRow("a count below the items") << tag(all, 2) << tag(all, 3);
    QTest::newRow("header and footer count apart") << tag(all, 3, true, 5) << tag(all, 3);
    QTest::newRow("no header, a count above") << tag(all, 12, false) << tag(all, 3, false);
    // The literal is split because an e directly behind \xE9 would be read as one more digit of
    // the hex escape.
    QTest::newRow("a key readers refuse stays as it is") << tag(title +
                                                                    item("Ann\xE9"
                                                                         "e",
                                                                         "1999") +
                                                                    custom,
                                                                3)
                                                         << tag(title +
                                                                    item("Ann\xE9"
                                                                         "e",
                                                                         "1999") +
                                                                    custom,
                                                                3);
    // The item claims 4000 bytes where 4 are left before the footer, so it is dropped and the
    // rebuilt count falls from 3 to 2.
    QTest::newRow("the last item runs past the end")
        << tag(title + artist + item("Custom", "kept", 4000), 3) << tag(title + artist, 2);
    QTest::newRow("zeros behind the last item") << tag(all + QByteArray(16, '\0'), 3) << tag(all, 3);
  }
  void itemsAreReadByTheirLengthsAndTheTagIsRebuiltWithTheirCount() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, rebuilt);
    const std::optional<ApeTag> read = ApeTag::parse(bytes);
    QVERIFY(read);
    QCOMPARE(read->encode(), rebuilt);
    // The key was written as "Title": the lookup ignores case.
    QCOMPARE(read->text("title"), QString("Old"));

    // Editing a copy and parsing its bytes again shows that the rebuilt tag is itself readable and
    // encodes to the same bytes.
    ApeTag edited = *read;
    edited.setText("Title", "New");
    const std::optional<ApeTag> again = ApeTag::parse(edited.encode());
    QVERIFY(again);
    QCOMPARE(again->text("Title"), QString("New"));
    QCOMPARE(again->encode(), edited.encode());
  }

  void aTagWhoseHeaderAndFooterDisagreeOnItsLengthIsNotRead() {
    QByteArray bytes = tag(item("Title", "Old"), 1);
    // Offset 12 lies behind 8 bytes of magic and 4 of version. The header now says 81, the length
    // with the header, while the footer still says 49.
    bytes.replace(12, 4, le32(quint32(bytes.size())));  // the header's size
    QVERIFY(!ApeTag::parse(bytes));
  }
};

QTEST_GUILESS_MAIN(ApeTagTest)
#include "ape_tag_test.moc"
