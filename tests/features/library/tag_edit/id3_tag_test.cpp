// The ID3 tag reader and writer on hand-built tags: which tags are kept, how texts are decoded and
// encoded, how frames are replaced, and the byte layout of an encoded tag.

#include <QtTest>

#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/id3_text.h"

using qlm::Id3Frame;
using qlm::Id3Tag;

namespace {

// Each byte holds seven bits and leaves its top bit clear, so four bytes reach 28 bits. For
// example, 200 is 1 * 128 + 72 and becomes 00 00 01 48.
QByteArray syncsafe(quint32 n) {
  QByteArray b;
  for (int shift : {21, 14, 7, 0}) b.append(char((n >> shift) & 0x7F));
  return b;
}

// Each byte holds all eight bits, so 200 becomes 00 00 00 C8.
QByteArray bigEndian(quint32 n) {
  QByteArray b;
  for (int shift : {24, 16, 8, 0}) b.append(char((n >> shift) & 0xFF));
  return b;
}

/// One frame as it stands in a tag of `version`.
QByteArray frame(int version, const QByteArray& id, const QByteArray& body, quint16 flags = 0) {
  // Version 4 stores frame sizes syncsafe and version 3 stores them plain. Both forms are equal up
  // to 127, so only a body of 128 bytes or more can show that the wrong one was used.
  return id + (version == 4 ? syncsafe(body.size()) : bigEndian(body.size())) + char(flags >> 8) +
         char(flags & 0xFF) + body;
}

/// A whole tag: header, frames, then `padding` zero bytes (the header's size counts them).
QByteArray tagBytes(int version, const QByteArray& frames, int padding = 0, quint8 flags = 0) {
  // The size is syncsafe in each version and leaves out the ten bytes of the header itself.
  return QByteArray("ID3") + char(version) + char(0) + char(flags) + syncsafe(frames.size() + padding) +
         frames + QByteArray(padding, '\0');
}

// The leading zero byte is the encoding mark for ISO-8859-1.
QByteArray latin1Text(const QByteArray& text) { return QByteArray(1, '\0') + text; }

// The order is encoding, MIME type ended by NUL, picture type, description ended by NUL, then the
// image. The description "desc" tells these pictures from those made by setFrontCover(), which
// have an empty one.
QByteArray apic(quint8 type, const QByteArray& image) {
  return QByteArray(1, '\0') + "image/png" + '\0' + char(type) + "desc" + '\0' + image;
}

Id3Tag parsed(const QByteArray& bytes) {
  const std::optional<Id3Tag> tag = Id3Tag::parse(bytes);
  // A refused fixture ends the whole program, because the value below can be taken only from a tag
  // that was read.
  if (!tag) qFatal("fixture tag was refused");
  return *tag;
}

}  // namespace

class Id3TagTest : public QObject {
  Q_OBJECT
 private slots:
  void readsFramesAndTheLengthIncludingPadding() {
    const QByteArray frames =
        frame(3, "TIT2", latin1Text("Song")) + frame(3, "PRIV", QByteArray("owner\0data", 10), 0x4000);
    // Audio follows the padding, so the parser has to stop at the size in the header and not at
    // the end of the bytes.
    const Id3Tag tag = parsed(tagBytes(3, frames, 30) + "\xFF\xFB audio");
    QCOMPARE(tag.version(), 3);
    // This is the offset where the audio starts: ten header bytes, the frames and the 30 bytes of
    // padding.
    QCOMPARE(tag.tagLength(), 10 + frames.size() + 30);
    QCOMPARE(tag.frames().size(), 2);
    // The explicit length of 10 keeps the NUL in the middle; without it the data would end after
    // "owner".
    QCOMPARE(tag.frames()[1], (Id3Frame{"PRIV", 0x4000, QByteArray("owner\0data", 10)}));
    QCOMPARE(tag.text("TIT2"), QString("Song"));
    QCOMPARE(tag.text("TALB"), std::nullopt);
  }

  // Each refused tag differs from a tag that is read (its "mended" twin) in one fault only, so a
  // row is refused for its own fault and not because its fixture is broken in some other way.
  void refusesTagsThatCannotBeKeptIntact_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("mended");
    const QByteArray title = frame(3, "TIT2", latin1Text("x"));
    const QByteArray clean = tagBytes(3, title);
    const QByteArray hugeFrame = QByteArray(0x80, 'a');
    // The bytes are taken by value, so one row can break its copy without changing the clean tag
    // that other rows use.
    auto withByte = [](QByteArray bytes, qsizetype at, char value) {
      return bytes.replace(at, 1, &value, 1);
    };
    // Padding only: a tag that is sound in every byte, whichever version reads it.
    QTest::newRow("ID3v2.2") << tagBytes(2, {}, 16) << tagBytes(3, {}, 16);
    QTest::newRow("ID3v2.5") << tagBytes(5, title) << clean;
    // Offset 4 is the revision byte, after the marker and the version.
    QTest::newRow("revision 0xFF") << withByte(clean, 4, '\xFF') << clean;
    // A flag alone, on a tag that needs none of them: an extended header of its own would also
    // break the frame list and hide whether the flag is looked at.
    QTest::newRow("unsynchronisation") << tagBytes(3, title, 0, 0x80) << clean;
    QTest::newRow("extended header") << tagBytes(3, title, 0, 0x40) << clean;
    QTest::newRow("experimental") << tagBytes(3, title, 0, 0x20) << clean;
    // Offset 6 is where the four size bytes stand. Written plainly, 0x80 sets the top bit of the
    // last byte, which a syncsafe number cannot have; the twin holds the same size as 00 00 01 00.
    QTest::newRow("tag size not syncsafe")
        << tagBytes(3, {}, 0x80).replace(6, 4, bigEndian(0x80)) << tagBytes(3, {}, 0x80);
    QTest::newRow("lower-case frame id") << tagBytes(3, frame(3, "Tit2", latin1Text("x"))) << clean;
    // Both tags have eleven bytes after the header and differ only in the size of the frame: the
    // zero byte is padding after an empty frame in one and the frame's body in the other.
    QTest::newRow("empty frame") << tagBytes(3, frame(3, "TIT2", {}), 1)
                                 << tagBytes(3, frame(3, "TIT2", QByteArray(1, '\0')));
    // The frame declares five bytes but only two are left in the tag. The clean twin has the same
    // two bytes and declares two.
    QTest::newRow("frame past the tag")
        << tagBytes(3, QByteArray("TIT2") + bigEndian(5) + QByteArray(2, 0) + QByteArray("\0x", 2)) << clean;
    // The changed byte is the sixth of eight padding bytes, so a parser that stopped at the first
    // zero would not notice it.
    QTest::newRow("data in the padding")
        << withByte(tagBytes(3, title, 8), 10 + title.size() + 5, 'x') << tagBytes(3, title, 8);
    // 0x80 is the smallest size whose plain form is not syncsafe, so the body has exactly that
    // many bytes.
    QTest::newRow("v4 frame size not syncsafe")
        << tagBytes(4, QByteArray("TIT2") + bigEndian(0x80) + QByteArray(2, 0) + hugeFrame)
        << tagBytes(4, frame(4, "TIT2", hugeFrame));
    // Cut inside the last frame's text, so that nothing past the cut is ever looked at.
    const QByteArray longTitle = tagBytes(3, frame(3, "TIT2", latin1Text(QByteArray(50, 't'))));
    // The tag and frame headers take 20 bytes, so the cut at 40 leaves 20 of the 51 bytes in the
    // frame's body.
    QTest::newRow("shorter than declared") << longTitle.left(40) << longTitle;
    QTest::newRow("no ID3 marker") << QByteArray(clean).replace(0, 3, "3DI") << clean;
    QTest::newRow("no tag") << QByteArray("\xFF\xFB\x90\x64 audio only")
                            << clean + "\xFF\xFB\x90\x64 audio only";
  }
  void refusesTagsThatCannotBeKeptIntact() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, mended);
    QVERIFY2(Id3Tag::parse(mended).has_value(), "the mended twin must be read");
    QCOMPARE(Id3Tag::parse(bytes).has_value(), false);
  }

  void aFooterCountsInTheLengthAndIsNotWrittenBack() {
    const QByteArray frames = frame(4, "TIT2", "\x03Title");
    QByteArray bytes = tagBytes(4, frames, 0, 0x10);
    // The footer repeats the header with its marker reversed. The size field does not count it, so
    // the expected length is ten bytes, the frames and ten more.
    bytes += QByteArray("3DI") + char(4) + char(0) + char(0x10) + syncsafe(frames.size());
    const Id3Tag tag = parsed(bytes + "\xFF\xFB");
    QCOMPARE(tag.tagLength(), 20 + frames.size());
    // The expected tag has no header flags: a writer that dropped the footer but kept its flag
    // would announce bytes that are not there.
    QCOMPARE(tag.encode(), tagBytes(4, frames));
  }

  void decodesEveryTextEncoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");  // a null text: none
    QTest::newRow("ISO-8859-1") << QByteArray(
                                       "\x00"
                                       "Caf\xE9",
                                       5)
                                << QString("Café");
    QTest::newRow("UTF-16 big-endian mark") << QByteArray("\x01\xFE\xFF\x04\x1F\x00!", 7) << QString("П!");
    QTest::newRow("UTF-16 little-endian mark") << QByteArray("\x01\xFF\xFE\x1F\x04!\x00", 7) << QString("П!");
    // Without a mark the low byte is taken first, so 1F 04 is read as U+041F.
    QTest::newRow("UTF-16 without mark") << QByteArray("\x01\x1F\x04", 3) << QString("П");
    // After the mark come 68 00 69, one whole unit and half of another, and the half is dropped.
    QTest::newRow("UTF-16 odd last byte") << QByteArray("\x01\xFF\xFEh\x00i", 6) << QString("h");
    QTest::newRow("UTF-16BE") << QByteArray("\x02\x00h\x00i", 5) << QString("hi");
    QTest::newRow("UTF-8") << QByteArray(
                                  "\x03"
                                  "Caf\xC3\xA9",
                                  6)
                           << QString("Café");
    // The lead byte C3 has nothing after it. It turns into the replacement character U+FFFD, and
    // the text before it is kept.
    QTest::newRow("malformed UTF-8") << QByteArray(
                                            "\x03"
                                            "a\xC3",
                                            3)
                                     << QString::fromUtf8("a\xEF\xBF\xBD");
    // A NUL can separate several values in one frame; the decoder returns the first.
    QTest::newRow("cut at NUL") << QByteArray("\x00one\x00two", 8) << QString("one");
    // Encodings 0 to 3 are defined, so 4 gives no text at all, which the null string stands for.
    QTest::newRow("unknown encoding") << QByteArray("\x04text", 5) << QString();
    QTest::newRow("empty body") << QByteArray() << QString();
    // QString("") is empty but not null, so this row expects a text without characters, unlike the
    // two rows above it.
    QTest::newRow("encoding only") << QByteArray(1, '\0') << QString("");
  }
  void decodesEveryTextEncoding() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const std::optional<QString> decoded = qlm::id3::decodeText(body);
    QCOMPARE(decoded.has_value(), !text.isNull());
    if (decoded) QCOMPARE(*decoded, text);
  }

  void encodesTextsForTheTagVersion_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("v3 accented Latin") << 3 << QString("Café")
                                       << QByteArray(
                                              "\x00"
                                              "Caf\xE9",
                                              5);
    QTest::newRow("v3 U+00FF stays Latin-1") << 3 << QString("\u00FF") << QByteArray("\x00\xFF", 2);
    // Ā is U+0100, one past the last Latin-1 character. That single character moves the whole text
    // to UTF-16, the "!" included, with a mark and the low byte first.
    QTest::newRow("v3 beyond U+00FF") << 3 << QString("Ā!") << QByteArray("\x01\xFF\xFE\x00\x01!\x00", 7);
    QTest::newRow("v4 always UTF-8") << 4 << QString("Café")
                                     << QByteArray(
                                            "\x03"
                                            "Caf\xC3\xA9",
                                            6);
  }
  void encodesTextsForTheTagVersion() {
    QFETCH(int, version);
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QCOMPARE(qlm::id3::encodeText(version, text), body);
    // Decoding the expected body must give the text back, so the encoder and decoder agree on each
    // row.
    QCOMPARE(qlm::id3::decodeText(body), text);
  }

  void setTextReplacesTheFirstAndDropsTheOthers() {
    Id3Tag tag = parsed(tagBytes(3, frame(3, "TIT2", latin1Text("one")) + frame(3, "TALB", latin1Text("a")) +
                                        frame(3, "TIT2", latin1Text("two"), 0x0040)));
    tag.setText("TIT2", "new");
    tag.setText("TCON", "Jazz");
    QCOMPARE(tag.frames().size(), 3);
    // The new text takes the place of the first TIT2 with its flags at zero. The second TIT2 is
    // gone and TCON is added at the end, which makes three frames again.
    QCOMPARE(tag.frames()[0], (Id3Frame{"TIT2", 0, latin1Text("new")}));
    QCOMPARE(tag.frames()[1].id, QByteArray("TALB"));
    QCOMPARE(tag.frames()[2], (Id3Frame{"TCON", 0, latin1Text("Jazz")}));
  }

  void setTrackNumberKeepsTheTotal_data() {
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("with total") << QByteArray("3/12") << qint64(7) << QString("7/12");
    QTest::newRow("number only") << QByteArray("3") << qint64(7) << QString("7");
    QTest::newRow("no frame") << QByteArray() << qint64(7) << QString("7");
    // 9999999999 does not fit in 32 bits, so the number must stay a 64-bit value all the way into
    // the text.
    QTest::newRow("ten digits") << QByteArray("1/2") << qint64(9999999999) << QString("9999999999/2");
  }
  void setTrackNumberKeepsTheTotal() {
    QFETCH(QByteArray, old);
    QFETCH(qint64, number);
    QFETCH(QString, text);
    // An empty old text means a new tag without a TRCK frame, not a frame with an empty body.
    Id3Tag tag = old.isEmpty() ? Id3Tag() : parsed(tagBytes(3, frame(3, "TRCK", latin1Text(old))));
    tag.setTrackNumber(number);
    QCOMPARE(tag.text("TRCK"), text);
    QCOMPARE(tag.frames().size(), 1);
  }

  void setFrontCoverReplacesOnlyFrontAndOtherPictures() {
    // The types 3 and 0 both have to go, and one new cover takes the place of the first of them,
    // so five frames become four. Type 4 and the picture cut off before its type stay.
    const QByteArray frames = frame(3, "APIC", apic(4, "back")) + frame(3, "APIC", apic(3, "front")) +
                              frame(3, "TIT2", latin1Text("t")) + frame(3, "APIC", apic(0, "other")) +
                              frame(3, "APIC", QByteArray("\0image/png", 10));  // no type byte: not a cover
    Id3Tag tag = parsed(tagBytes(3, frames));
    tag.setFrontCover("PNGDATA", "image/png");
    const QList<Id3Frame>& f = tag.frames();
    QCOMPARE(f.size(), 4);
    QCOMPARE(f[0].data, apic(4, "back"));
    // The 20 bytes are the encoding, nine for the MIME type, its NUL, the type 3, the NUL of an
    // empty description and seven of image data.
    QCOMPARE(f[1], (Id3Frame{"APIC", 0, QByteArray("\0image/png\0\x03\0PNGDATA", 20)}));
    QCOMPARE(f[2].id, QByteArray("TIT2"));
    QCOMPARE(f[3].data, QByteArray("\0image/png", 10));
  }

  void aCoverIsAppendedWhenThereIsNone() {
    Id3Tag tag = parsed(tagBytes(4, frame(4, "TIT2", "\x03t")));
    tag.setFrontCover("JPG", "image/jpeg");
    QCOMPARE(tag.frames().size(), 2);
    QCOMPARE(tag.frames()[1].data, QByteArray("\0image/jpeg\0\x03\0JPG", 17));
  }

  void encodesWithoutPaddingAndKeepsUnsetFramesAsRead_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("v3") << 3;
    QTest::newRow("v4") << 4;
  }
  void encodesWithoutPaddingAndKeepsUnsetFramesAsRead() {
    QFETCH(int, version);
    const QByteArray big(200, 'b');  // a size above 127 tells syncsafe from plain sizes
    const QByteArray kept =
        frame(version, "XQLM", big, 0x000F) + frame(version, "TXXX", QByteArray("\0d\0v", 4), 0x4000);
    // The low header flags 0x0F do not stop the reading, but the expected result has neither them
    // nor the 500 bytes of padding.
    Id3Tag tag = parsed(tagBytes(version, frame(version, "TIT2", latin1Text("old")) + kept, 500, 0x0F));
    tag.setText("TIT2", "new");
    const QByteArray title = frame(version, "TIT2", qlm::id3::encodeText(version, "new"));
    QCOMPARE(tag.encode(), tagBytes(version, title + kept));
    // Reading the output back gives the same frames, so what was encoded is also a tag that the
    // parser accepts.
    QCOMPARE(Id3Tag::parse(tag.encode())->frames(), tag.frames());
  }

  void aNewTagIsVersion3AndEmpty() {
    Id3Tag tag;
    QCOMPARE(tag.version(), 3);
    // The length tells how much of a file the tag that was read took up, so it is 0 here although
    // encode() gives a header of ten bytes.
    QCOMPARE(tag.tagLength(), 0);
    QCOMPARE(tag.encode(), tagBytes(3, {}));
  }
};

QTEST_GUILESS_MAIN(Id3TagTest)
#include "id3_tag_test.moc"
