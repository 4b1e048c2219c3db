/*
 * Checks readTags on real files: tones that external tools encode and tag, and ID3 layouts put
 * together here byte by byte. initTestCase fills a temporary folder with a fully tagged file for
 * each accepted format and an untagged MP3; later tests read these or reuse their bytes. Other
 * tests write a file of their own, read it directly or through writtenAndRead, and compare text
 * fields, pictures and duration. Where reading has to fail, they expect a TagReadError and check
 * its kind and message. The tests run sox, lame, ffmpeg and Python with mutagen, so these must be
 * installed.
 */
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>

#include "core/tags/read_tags.h"
#include "support/audio_fixtures.h"
#include "support/damaged_tags.h"
#include "support/file_bytes.h"
#include "support/source_dir.h"
#include "support/tone_files.h"

using qlm::readTags;
using qlm::TagReadError;

namespace {

// Linux lists the open descriptors of the process in this folder. QDir::System brings in those
// that are not regular files, such as pipes and sockets. Only the difference between two calls
// means anything, since the test process has descriptors of its own.
int openDescriptors() {
  return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
}

// readsEveryAcceptedFormat compares against these same values, so a change here needs the same
// change there. `cover` is the path of an image file, not its bytes.
QJsonObject fullTags(const QString& cover) {
  return QJsonObject{{"title", "Night Drive"},
                     {"artist", "Ana Vey"},
                     {"album", "Coastline"},
                     {"genres", QJsonArray{"Synthwave"}},
                     {"track", 7},
                     {"lyrics", "la la la"},
                     {"cover", cover}};
}

// Hand-built ID3v2 layouts that taggers and broken downloads leave in real collections.

QByteArray bigEndian(quint32 n) {
  QByteArray bytes(4, '\0');
  qToBigEndian(n, bytes.data());
  return bytes;
}

// Puts seven bits into each byte, so that the top bit stays clear and a size cannot look like an
// MPEG frame sync: 300 is 2 * 128 + 44 and becomes 00 00 02 2C. Bits above the 28th are dropped.
QByteArray syncsafe(quint32 n) {
  return bigEndian((n & 0x7F) | (n >> 7 & 0x7F) << 8 | (n >> 14 & 0x7F) << 16 | (n >> 21 & 0x7F) << 24);
}

// Version 4 stores a frame's size syncsafe, version 3 as a plain big-endian number; the two agree
// only below 128. The flags take two bytes, so mid(2) cuts the upper half off the four that
// bigEndian gives.
QByteArray id3Frame(int version, const char* id, const QByteArray& body, quint16 flags = 0) {
  const quint32 size = quint32(body.size());
  return QByteArray(id) + (version == 4 ? syncsafe(size) : bigEndian(size)) + bigEndian(flags).mid(2) + body;
}

/// A title frame: ISO-8859-1 in version 3, UTF-8 in version 4.
QByteArray titleFrame(int version, const QString& title) {
  // The byte ahead of the text names its encoding: 3 for UTF-8, 0 for ISO-8859-1.
  return version == 4 ? id3Frame(4, "TIT2", '\x03' + title.toUtf8())
                      : id3Frame(3, "TIT2", '\x00' + title.toLatin1());
}

/// A whole tag: header, `body` (an extended header and frames), `padding` zero bytes.
QByteArray id3Tag(int version, const QByteArray& body, int padding, quint8 flags = 0) {
  // The size counts the body and the padding but not the ten bytes of the header itself, and it is
  // syncsafe in both versions, unlike the frame sizes of version 3.
  return QByteArray("ID3") + char(version) + '\0' + char(flags) + syncsafe(quint32(body.size() + padding)) +
         body + QByteArray(padding, '\0');
}

/// A text frame of version 3 in ISO-8859-1.
QByteArray textFrame(const char* id, const QString& text) {
  return id3Frame(3, id, '\x00' + text.toLatin1());
}

/// A tone encoded by ffmpeg with its own metadata writer: "key=value" pairs for "-metadata".
bool makeWithFfmpegMetadata(const QString& path, const QStringList& metadata) {
  // -nostdin keeps ffmpeg off the test's own input and -y lets it replace an existing file without
  // asking. The output path goes last, and its suffix chooses the container.
  QStringList args{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1"};
  for (const QString& pair : metadata) args << "-metadata" << pair;
  return qlm::test::runTool("ffmpeg", args << path);
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

/// A version 4 tag that ends in a footer: the header's fields again after "3DI".
QByteArray id3v24TagWithFooter(const QByteArray& frames) {
  // Flag 0x10 announces the footer. The seven bytes copied from offset 3 are version (2), flags
  // (1) and size (4). The padding is 0 because a tag with a footer may have none, and the size
  // leaves the footer out.
  const QByteArray tag = id3Tag(4, frames, 0, 0x10);
  return tag + "3DI" + tag.mid(3, 7);
}

/// The tags, with pictures, of the file written at `path` from `content`; a read error fails the test.
qlm::TagMetadata writtenAndRead(const QString& path, const QByteArray& content) {
  qlm::test::writeBytes(path, content);
  try {
    return readTags(path, true);
  } catch (const TagReadError& e) {
    // qFail records the failure but does not leave the calling test, which goes on with the empty
    // tags returned below. Callers therefore have to check QTest::currentTestFailed() before they
    // compare anything.
    QTest::qFail(e.what(), __FILE__, __LINE__);
  }
  return {};
}

/// An ID3v1 tag (128 bytes at the end of a file) of the three texts, in ISO-8859-1.
QByteArray id3v1Tag(const QString& title, const QString& artist, const QString& album) {
  // Adding 30 zeros and then cutting to 30 bytes fills up short texts and shortens long ones, so
  // the fields behind keep their offsets: 3 + 3 * 30 + 35 = 128.
  const auto field = [](const QString& text) { return (text.toLatin1() + QByteArray(30, '\0')).left(30); };
  return ("TAG" + field(title) + field(artist) + field(album) + QByteArray(35, '\0'))
      .leftJustified(128, '\0');
}

/// A photo's worth of JPEG bytes, full of 0xFF bytes as every JPEG is.
QByteArray noisyJpeg() {
  QImage image(256, 256, QImage::Format_RGB32);
  // A fixed seed gives the same noise on each run. Noise compresses badly, so the JPEG comes out
  // large, with many places where an 0xFF could be taken for the start of an MPEG frame.
  quint32 seed = 7;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

/// Version 4's compressed frame: the data length indicator, then the zlib stream.
QByteArray compressedTitleFrame(const QString& title) {
  const QByteArray text = '\x03' + title.toUtf8();
  // qCompress puts four bytes with the unpacked length ahead of the zlib stream; mid(4) removes
  // them, as the frame has its own syncsafe indicator. For "Squeezed" that is 9, the encoding byte
  // and eight letters. Flags 0x0009 are compression (8) and data length indicator (1).
  return id3Frame(4, "TIT2", syncsafe(quint32(text.size())) + qCompress(text).mid(4), 0x0009);
}

}  // namespace

// The tests share one folder, so each writes under names of its own. The tagged.* files and
// bare.mp3 serve several tests and must stay as initTestCase made them.
class ReadTagsTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest runs this before the first test and skips the tests if it fails, so they can rely on
  // these files being there.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // This has to come first: fullTags hands the cover's path to the calls that make the tagged
    // files.
    cover_ = qlm::test::writeCoverFile(dir_.filePath("cover.png"), Qt::red);
    for (const QString& format : qlm::test::audioFormats())
      QVERIFY(qlm::test::makeAudioFile(file("tagged." + format), 2.0, fullTags(cover_)));
    QVERIFY(qlm::test::makeOggFlacFile(file("tagged-flac.ogg"), 2.0, fullTags(cover_)));
    QVERIFY(qlm::test::makeAudioFile(file("bare.mp3"), 1.0));
  }

  void readsEveryAcceptedFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picturesAndLyrics");
    for (const QString& format : qlm::test::audioFormats()) {
      // For WAV and AIFF the test expects neither pictures nor lyrics, although fullTags asks for
      // both when the files are made.
      const bool riff = format == "wav" || format == "aiff" || format == "aif";
      QTest::newRow(qPrintable(format)) << "tagged." + format << !riff;
    }
    QTest::newRow("ogg of FLAC audio") << "tagged-flac.ogg" << true;
  }
  void readsEveryAcceptedFormat() {
    QFETCH(QString, name);
    QFETCH(bool, picturesAndLyrics);
    const qlm::TagMetadata m = readTags(file(name), true);
    QCOMPARE(m.title, QString("Night Drive"));
    QCOMPARE(m.artist, QString("Ana Vey"));
    QCOMPARE(m.album, QString("Coastline"));
    QCOMPARE(m.genres, QStringList{"Synthwave"});
    QCOMPARE(m.trackNumber, 7);
    // A failed QVERIFY returns from the test, so the next line does not dereference an empty
    // optional.
    QVERIFY(m.durationMs.has_value());
    // Lossy encoders work in whole frames and add some silence, so the length is not exact. An MP3
    // frame of 1152 samples lasts about 26 ms at 44.1 kHz, which makes 80 ms about three frames.
    QVERIFY2(qAbs(*m.durationMs - 2000) <= 80, qPrintable(QString::number(*m.durationMs)));
    if (picturesAndLyrics) {
      QCOMPARE(m.pictures.size(), 1);
      QCOMPARE(m.pictures.front(), qlm::test::coverImage(Qt::red));
      QCOMPARE(m.lyrics, QString("la la la"));
    } else {
      QVERIFY(m.pictures.isEmpty());
      QVERIFY(!m.lyrics.has_value());
    }
  }

  void picturesOnlyWhenAsked() {
    // The file does hold a cover, as readsEveryAcceptedFormat shows. Leaving the argument out has
    // to act like passing false.
    QVERIFY(readTags(file("tagged.mp3")).pictures.isEmpty());
    QVERIFY(readTags(file("tagged.flac"), false).pictures.isEmpty());
  }

  void mp3ArtistPrefersBandThenLeadThenOriginal_data() {
    QTest::addColumn<QJsonObject>("tags");
    QTest::addColumn<QString>("artist");
    QTest::newRow("band and lead") << QJsonObject{{"artist", "Lead"}, {"band", "Band"}} << "Band";
    QTest::newRow("lead only") << QJsonObject{{"artist", "Lead"}} << "Lead";
    QTest::newRow("original only") << QJsonObject{{"original_artist", "Original"}} << "Original";
    // A name of nothing but spaces counts as absent, so the choice moves on to the lead performer.
    QTest::newRow("blank band") << QJsonObject{{"artist", "Lead"}, {"band", "  "}} << "Lead";
  }
  void mp3ArtistPrefersBandThenLeadThenOriginal() {
    QFETCH(QJsonObject, tags);
    QFETCH(QString, artist);
    const QString path = file(QString("artist-%1.mp3").arg(QTest::currentDataTag()));
    QVERIFY(qlm::test::makeAudioFile(path, 1.0, tags));
    QCOMPARE(readTags(path).artist, artist);
  }

  void mp3WithApeTagIsReadFromId3AndKeepsItsDuration() {
    const QString path = file("ape.mp3");
    QVERIFY(qlm::test::makeAudioFile(
        path, 2.0,
        {{"title", "From ID3"}, {"ape", QJsonObject{{"Title", "From APE"}, {"Album", "Ape Album"}}}}));
    const qlm::TagMetadata m = readTags(path);
    // Both tags have a title, so this shows which one wins; the album stands in the APE tag alone.
    QCOMPARE(m.title, QString("From ID3"));
    QCOMPARE(m.album, QString("Ape Album"));  // what ID3 lacks, the APE tag fills
    QVERIFY(m.durationMs.value_or(0) > 1900);
  }

  // Without a Xing or VBRI header TagLib takes the first frame's bitrate for the whole file; lame's
  // -t leaves the header out. Six seconds of which the first is quiet: the quiet frames are small.
  void mp3LengthHoldsWithOrWithoutALengthHeader_data() {
    QTest::addColumn<QStringList>("lameArgs");
    QTest::newRow("VBR, no header") << QStringList{"-V", "2", "-t"};
    QTest::newRow("VBR, Xing header") << QStringList{"-V", "2"};
    QTest::newRow("CBR, no header") << QStringList{"-b", "128", "-t"};
    QTest::newRow("VBR, no header, ID3v1 behind") << QStringList{"-V", "2", "-t"};
  }
  void mp3LengthHoldsWithOrWithoutALengthHeader() {
    QFETCH(QStringList, lameArgs);
    const QString wav = file("six.wav");
    const QString mp3 = file(QString("%1.mp3").arg(QTest::currentDataTag()));
    // -R makes sox's random noise the same on each run. The fade rises over the first second,
    // stops at six and has no fade-out; the quiet start gives small first frames under VBR, from
    // which a guess of the whole length would go wrong.
    QVERIFY(qlm::test::runTool("sox", {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "6",
                                       "pinknoise", "fade", "h", "1", "6", "0"}));
    QVERIFY(qlm::test::runTool("lame", QStringList{"--quiet"} << lameArgs << wav << mp3));
    // The row's name switches this step on, so renaming the row must keep the word "behind". "TAG"
    // and 125 spaces make the 128 bytes of an ID3v1 tag.
    if (QString(QTest::currentDataTag()).contains("behind"))
      qlm::test::writeBytes(mp3, qlm::test::fileBytes(mp3) + "TAG" + QByteArray(125, ' '));
    const qlm::TagMetadata m = readTags(mp3);
    QVERIFY2(qAbs(m.durationMs.value_or(0) - 6000) <= 80,
             qPrintable(QString::number(m.durationMs.value_or(0))));
  }

  // A file that no audio reader recognises but that ends in an APEv2 tag (written by mutagen) is
  // read from that tag alone, also with an ID3v1 tag behind it.
  void fileKnownOnlyByItsApeTagIsReadFromIt_data() {
    QTest::addColumn<bool>("id3v1After");
    QTest::newRow("tag at the end") << false;
    QTest::newRow("tag before an ID3v1 tag") << true;
  }
  void fileKnownOnlyByItsApeTagIsReadFromIt() {
    QFETCH(bool, id3v1After);
    const QString path = file(QString("bare-ape-%1.mp3").arg(id3v1After));
    // 'U' is 0x55, so the body has no 0xFF byte with which an MPEG frame could begin, and only the
    // tag is left to go by.
    qlm::test::writeBytes(path, QByteArray(4096, 'U'));
    const QByteArray cover = qlm::test::coverImage(Qt::red);
    // With -c, sys.argv[1] is the audio path and sys.argv[2] the cover in hex. An APE cover is a
    // file name, a zero byte and then the image; the raw literal leaves the \0 for Python to turn
    // into that byte.
    const QString script = QStringLiteral(R"py(import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
ape = APEv2()
ape["Title"] = "Bare Title"
ape["Artist"] = ["Ana Vey", "Ben Ory"]
ape["Album"] = "Coastline"
ape["Track"] = "3/12"
ape["Genre"] = ["Synthwave", "Pop"]
ape["Lyrics"] = "la la la"
ape["Cover Art (Front)"] = APEValue(b"cover.png\0" + bytes.fromhex(sys.argv[2]), BINARY)
ape.save(sys.argv[1])
)py");
    const bool written =
        qlm::test::runTool("/usr/bin/python3", {"-c", script, path, QString::fromLatin1(cover.toHex())});
    QVERIFY(written);
    if (id3v1After) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::Append));
      // Cut to 128 bytes, this is a well-formed ID3v1 tag with another title, so the title check
      // below fails if it is preferred to the APE tag.
      f.write((QByteArray("TAGNot This Title") + QByteArray(128, '\0')).left(128));
    }
    const qlm::TagMetadata m = readTags(path, true);
    QCOMPARE(m.title, QString("Bare Title"));
    QCOMPARE(m.artist, QString("Ana Vey, Ben Ory"));
    QCOMPARE(m.album, QString("Coastline"));
    // The tag says "3/12"; only the number before the slash is the track.
    QCOMPARE(m.trackNumber.value_or(0), 3);
    QCOMPARE(m.genres, QStringList({"Synthwave", "Pop"}));
    QCOMPARE(m.lyrics, QString("la la la"));
    QCOMPARE(m.pictures, QList<QByteArray>{cover});
    // With no audio recognised, the duration stays unset rather than 0.
    QVERIFY(!m.durationMs);
  }

  // Every one of these starts with a readable ID3v2 tag but has no MPEG frame close behind it.
  void mp3TagsAreReadWhateverFollowsTheTag_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasDuration");
    const QByteArray audio = qlm::test::fileBytes(file("bare.mp3"));
    // Both tags have a title and the first one has to win. The audio starts only behind the second
    // tag and its 4096 bytes of padding, yet its length must still be found.
    QTest::newRow("ID3v2.3 tag, then an ID3v2.4 tag")
        << id3Tag(3, titleFrame(3, "First Tag"), 64) + id3Tag(4, titleFrame(4, "Second Tag"), 4096) + audio
        << "First Tag" << true;
    QTest::newRow("junk between the tag and the first frame")
        << id3Tag(3, titleFrame(3, "After Junk"), 16) + QByteArray(3000, 'x') + audio << "After Junk" << true;
    // Flag 0x40 announces the extended header. In version 4 its size includes itself: four size
    // bytes, a count of one flag byte and that byte, zero, make 6. The explicit length keeps the
    // zero, at which a C string would end.
    QTest::newRow("extended header")
        << id3Tag(4, syncsafe(6) + QByteArray("\x01\x00", 2) + titleFrame(4, "Extended"), 2048, 0x40)
        << "Extended" << false;
    QTest::newRow("compressed frame")
        << id3Tag(4, compressedTitleFrame("Squeezed"), 2048) << "Squeezed" << false;
    // The PRIV frame claims almost 2 GiB with only a few bytes and the padding behind it. The
    // title in front of it must still come through.
    QTest::newRow("frame declaring 2 GiB") << id3Tag(3,
                                                     titleFrame(3, "Huge Frame") + QByteArray("PRIV") +
                                                         bigEndian(0x7FFFFFF0) + QByteArray(8, 'p'),
                                                     1024)
                                           << "Huge Frame" << false;
    QTest::newRow("too short for an MPEG frame")
        << id3Tag(3, titleFrame(3, "Cut Short"), 0) + audio.left(200) << "Cut Short" << false;
  }
  void mp3TagsAreReadWhateverFollowsTheTag() {
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(bool, hasDuration);
    const QString path = file(QString("layout-%1.mp3").arg(QTest::currentDataTag()));
    const qlm::TagMetadata m = writtenAndRead(path, content);
    // writtenAndRead returns empty tags after a read error; without this return the comparisons
    // below would run on them.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(m.title, title);
    if (hasDuration)
      QVERIFY2(qAbs(m.durationMs.value_or(0) - 1000) <= 80,
               qPrintable(QString::number(m.durationMs.value_or(0))));
    QVERIFY(QFile::remove(path));  // nothing holds it open
  }

  // WAV's RIFF INFO list and AIFF's own text chunks, as ffmpeg writes them, and under an ID3v2
  // chunk that mutagen adds, which comes first.
  void riffTextTagsAreRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("metadata");
    QTest::addColumn<QJsonObject>("id3");
    QTest::addColumn<QStringList>("expected");  // title, artist, album, genre, track number
    QTest::newRow("WAV INFO") << "info.wav"
                              << QStringList{"title=T", "artist=A", "album=Al", "genre=Folk", "track=5"}
                              << QJsonObject{} << QStringList{"T", "A", "Al", "Folk", "5"};
    // The choice is made field by field: the ID3v2 title hides the INFO title, while the artist,
    // which ID3v2 lacks, still comes from INFO.
    QTest::newRow("WAV INFO under ID3v2")
        << "both.wav" << QStringList{"title=Info Title", "artist=Info Artist"}
        << QJsonObject{{"title", "ID3 Title"}} << QStringList{"ID3 Title", "Info Artist", "", "", ""};
    QTest::newRow("AIFF name and author") << "text.aiff" << QStringList{"title=T", "author=A"}
                                          << QJsonObject{} << QStringList{"T", "A", "", "", ""};
    QTest::newRow("AIFF text under ID3v2")
        << "both.aiff" << QStringList{"title=Chunk Title", "author=Chunk Author"}
        << QJsonObject{{"artist", "ID3 Artist"}} << QStringList{"Chunk Title", "ID3 Artist", "", "", ""};
  }
  void riffTextTagsAreRead() {
    QFETCH(QString, name);
    QFETCH(QStringList, metadata);
    QFETCH(QJsonObject, id3);
    QFETCH(QStringList, expected);
    const QString path = file(name);
    QVERIFY(makeWithFfmpegMetadata(path, metadata));
    // An empty object means that the file keeps only what ffmpeg wrote; the script that adds the
    // ID3v2 chunk is not run.
    if (!id3.isEmpty())
      QVERIFY(qlm::test::runTool("/usr/bin/python3",
                                 {qlm::test::sourceDir() + "/tests/support/tag_fixture.py", path,
                                  QString::fromUtf8(QJsonDocument(id3).toJson(QJsonDocument::Compact))}));
    const qlm::TagMetadata m = readTags(path, true);
    QCOMPARE(m.title.value_or(""), expected[0]);
    QCOMPARE(m.artist.value_or(""), expected[1]);
    QCOMPARE(m.album.value_or(""), expected[2]);
    // value(0) gives an empty string for an empty list, as value_or("") does for an unset field,
    // so "" in `expected` stands for a field that is absent or empty.
    QCOMPARE(m.genres.value(0), expected[3]);
    QCOMPARE(m.trackNumber ? QString::number(*m.trackNumber) : QString(), expected[4]);
    QVERIFY(m.durationMs.value_or(0) > 900);
  }

  // TagLib's MP3 test takes two frame syncs within its first kilobyte for MPEG audio, and a WAV's
  // samples begin at byte 44: those of this tone (sox -n -r 1000 -b 16 x.wav synth 3 sine 100)
  // look like two MP3 frames, which read as 127 ms of MP3 with no WAV tags. The RIFF header says
  // what the file is.
  void aWavWhoseSamplesLookLikeMp3FramesIsReadAsAWav() {
    const QString path = qlm::test::makeTone(dir_.path(), "tone.wav", 3, 100, 1.0, 1000, 1);
    // No tolerance is needed here: 3 seconds at 1000 samples per second are 3000 uncompressed
    // samples, exactly 3000 ms.
    QCOMPARE(readTags(path).durationMs, std::optional<qint64>(3000));
  }

  // Some tools put an ID3v2 tag in front of any file; Ogg's own reader does not look behind it.
  void anId3v2TagInFrontOfAnOggBodyIsRead_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("ogg") << "ogg";
    QTest::newRow("opus") << "opus";
  }
  void anId3v2TagInFrontOfAnOggBodyIsRead() {
    QFETCH(QString, format);
    const QString ogg = file("behind-id3-plain." + format);
    // The body has an artist and a cover but no title. The tag put in front has a title and a
    // different artist, so each check below shows which source a field came from.
    QVERIFY(qlm::test::makeAudioFile(ogg, 1.0, {{"artist", "Vorbis Artist"}, {"cover", cover_}}));
    const QString path = file("behind-id3." + format);
    const QByteArray tag = id3Tag(3, textFrame("TIT2", "Front Title") + textFrame("TPE1", "ID3 Artist"), 256);
    qlm::test::writeBytes(path, tag + qlm::test::fileBytes(ogg));
    qlm::TagMetadata m;
    try {
      m = readTags(path, true);
    } catch (const TagReadError& e) {
      QFAIL(e.what());
    }
    QCOMPARE(m.title, QString("Front Title"));     // only the ID3v2 tag has one
    QCOMPARE(m.artist, QString("Vorbis Artist"));  // the body's own comments come first
    QCOMPARE(m.pictures, QList<QByteArray>{qlm::test::coverImage(Qt::red)});
    QVERIFY2(qAbs(m.durationMs.value_or(0) - 1000) <= 80,
             qPrintable(QString::number(m.durationMs.value_or(0))));
  }

  // An empty picture, or bytes that no image reader takes, is no cover; a real one behind it is.
  void onlyPicturesAnImageReaderAcceptsAreCovers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("tags");
    QTest::addColumn<bool>("hasCover");
    const QString noImage = hex("just some words");
    const QString apeNoImage = hex(QByteArray("cover.jpg\0just some words", 26));
    // The length is given because a C string would end at the zero byte between the name and the
    // image: "cover.png" and that byte make 10.
    const QString apeImage = hex(QByteArray("cover.png\0", 10) + qlm::test::coverImage(Qt::red));
    QTest::newRow("M4A empty covr") << "empty.m4a" << QJsonObject{{"cover_hex", ""}} << false;
    QTest::newRow("M4A covr of text") << "text.m4a" << QJsonObject{{"cover_hex", noImage}} << false;
    QTest::newRow("MP3 empty picture") << "empty.mp3" << QJsonObject{{"cover_hex", ""}} << false;
    QTest::newRow("FLAC picture of text") << "text.flac" << QJsonObject{{"cover_hex", noImage}} << false;
    QTest::newRow("Ogg picture of text") << "text.ogg" << QJsonObject{{"cover_hex", noImage}} << false;
    QTest::newRow("MP3 APE cover of text")
        << "ape-text.mp3" << QJsonObject{{"ape_binary", QJsonObject{{"Cover Art (Front)", apeNoImage}}}}
        << false;
    // An empty ID3 picture must not count as found, or the APE cover would not be looked at.
    QTest::newRow("MP3 empty picture, APE cover an image")
        << "ape-image.mp3"
        << QJsonObject{{"cover_hex", ""}, {"ape_binary", QJsonObject{{"Cover Art (Front)", apeImage}}}}
        << true;
  }
  void onlyPicturesAnImageReaderAcceptsAreCovers() {
    QFETCH(QString, name);
    QFETCH(QJsonObject, tags);
    QFETCH(bool, hasCover);
    const QString path = file("picture-" + name);
    // Each row gets a title, so that a missing cover cannot come from a file whose tags were not
    // read at all.
    tags["title"] = "Pictured";
    QVERIFY(qlm::test::makeAudioFile(path, 1.0, tags));
    const qlm::TagMetadata m = readTags(path, true);
    QCOMPARE(m.title, QString("Pictured"));
    QCOMPARE(m.pictures, hasCover ? QList<QByteArray>{qlm::test::coverImage(Qt::red)} : QList<QByteArray>{});
  }

  void vorbisCommentsGiveTheFirstAlbumAndEveryArtistAndGenre() {
    const QString path = file("lists.ogg");
    QVERIFY(qlm::test::makeAudioFile(path, 1.0,
                                     {{"artists", QJsonArray{"First", "Second"}},
                                      {"albums", QJsonArray{"One", "Two"}},
                                      {"genres", QJsonArray{" Jazz ", "Funk"}}}));
    const qlm::TagMetadata m = readTags(path);
    QCOMPARE(m.artist, QString("First, Second"));
    QCOMPARE(m.album, QString("One"));
    // Genres keep their outer spaces, whereas artist names are trimmed, as the row "blank ones
    // left out" shows. The extra parentheses stop the macro from taking the comma inside the
    // braces as one between its arguments.
    QCOMPARE(m.genres, (QStringList{" Jazz ", "Funk"}));
  }

  // Each format has its own way to hold several artists; the library shows them all in one way.
  void severalArtistsAreJoinedAlikeInEveryFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("tags");
    QTest::addColumn<QString>("artist");
    const QJsonArray two{"Ana Vey", "Ben Tal"};
    QTest::newRow("MP3 lead performers") << "lead.mp3" << QJsonObject{{"artists", two}} << "Ana Vey, Ben Tal";
    // Several bands are joined like several lead performers, and the band still goes before the
    // lead.
    QTest::newRow("MP3 band") << "band.mp3" << QJsonObject{{"artist", "Lead"}, {"bands", two}}
                              << "Ana Vey, Ben Tal";
    for (const char* name : {"several.flac", "several.ogg", "several.opus", "several.wav", "several.aiff"})
      QTest::newRow(name) << QString(name) << QJsonObject{{"artists", two}} << "Ana Vey, Ben Tal";
    QTest::newRow("Ogg FLAC") << "several-flac.ogg" << QJsonObject{{"artists", two}} << "Ana Vey, Ben Tal";
    QTest::newRow("M4A") << "several.m4a" << QJsonObject{{"artists", QJsonArray{"Ana Vey", "Ben Tal", "Cy"}}}
                         << "Ana Vey, Ben Tal, Cy";
    // Each name is trimmed and those left empty are skipped before joining, so " Ana Vey", " " and
    // "Ben Tal " give one separator, not two.
    QTest::newRow("blank ones left out")
        << "blanks.ogg" << QJsonObject{{"artists", QJsonArray{" Ana Vey", " ", "Ben Tal "}}}
        << "Ana Vey, Ben Tal";
  }
  void severalArtistsAreJoinedAlikeInEveryFormat() {
    QFETCH(QString, name);
    QFETCH(QJsonObject, tags);
    QFETCH(QString, artist);
    const QString path = file(name);
    // Both kinds of Ogg file end in .ogg, so the "-flac." in the name picks the maker.
    // "several.flac" has no hyphen there and goes to makeAudioFile.
    QVERIFY(name.contains("-flac.") ? qlm::test::makeOggFlacFile(path, 1.0, tags)
                                    : qlm::test::makeAudioFile(path, 1.0, tags));
    QCOMPARE(readTags(path).artist, artist);
  }

  // Metadata with one piece that TagLib gives up on: what stands behind it is still read. (TagLib
  // also takes a version 4 footer's length from the frames, and loses the last one.)
  void damagedMetadataGivesWhatCanBeRead_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<qint64>("durationMs");
    const QByteArray flac = qlm::test::fileBytes(file("tagged.flac"));
    const QByteArray audio = qlm::test::fileBytes(file("bare.mp3"));
    const QByteArray texts =
        textFrame("TIT2", "Night Drive") + textFrame("TPE1", "Ana Vey") + textFrame("TALB", "Coastline");
    QTest::newRow("FLAC, an empty block of a reserved type")
        << qlm::test::withEmptyReservedFlacBlock(flac, false) << "flac" << qint64(2000);
    QTest::newRow("FLAC, an empty last block")
        << qlm::test::withEmptyReservedFlacBlock(flac, true) << "flac" << qint64(2000);
    // ID3v2 asks for at least one byte in a frame, so an empty POPM breaks the format. Placed
    // first, it puts all three texts behind the damage.
    QTest::newRow("MP3, an empty rating frame first")
        << id3Tag(3, id3Frame(3, "POPM", {}) + texts, 64) + audio << "mp3" << qint64(1000);
    // Here the empty frames stand between the texts, and with no padding the audio begins right
    // behind the last one.
    QTest::newRow("MP3, empty frames among the texts")
        << id3Tag(3,
                  textFrame("TIT2", "Night Drive") + id3Frame(3, "POPM", {}) + textFrame("TPE1", "Ana Vey") +
                      id3Frame(3, "PCNT", {}) + textFrame("TALB", "Coastline"),
                  0) +
               audio
        << "mp3" << qint64(1000);
    // The album frame stands last, where a length taken wrongly from the footer would lose it, so
    // the album check below covers that case.
    QTest::newRow("MP3, ID3v2.4 with a footer")
        << id3v24TagWithFooter(titleFrame(4, "Night Drive") +
                               id3Frame(4, "TPE1", '\x03' + QByteArray("Ana Vey")) +
                               id3Frame(4, "TALB", '\x03' + QByteArray("Coastline"))) +
               audio
        << "mp3" << qint64(1000);
    QTest::newRow("MP3, ID3v2.4 with a footer and an empty frame")
        << id3v24TagWithFooter(id3Frame(4, "POPM", {}) + titleFrame(4, "Night Drive") +
                               id3Frame(4, "TPE1", '\x03' + QByteArray("Ana Vey")) +
                               id3Frame(4, "TALB", '\x03' + QByteArray("Coastline"))) +
               audio
        << "mp3" << qint64(1000);
    // The rest of a container or of a download resumed at the wrong place, ahead of the audio.
    const QByteArray junk = QByteArray("\x00\x11GARBAGE", 9).repeated(200);
    // The junk is 9 * 200 = 1800 bytes. With no ID3v2 tag in the file, the three texts can come
    // only from the ID3v1 tag at its end.
    QTest::newRow("MP3, other bytes before the first frame, ID3v1 at the end")
        << junk + audio + id3v1Tag("Night Drive", "Ana Vey", "Coastline") << "mp3" << qint64(1000);
  }
  void damagedMetadataGivesWhatCanBeRead() {
    QFETCH(QByteArray, content);
    QFETCH(QString, suffix);
    QFETCH(qint64, durationMs);
    const QString path = file(QString("damaged-%1.%2").arg(QTest::currentDataTag(), suffix));
    const qlm::TagMetadata m = writtenAndRead(path, content);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(m.title, QString("Night Drive"));
    QCOMPARE(m.artist, QString("Ana Vey"));
    QCOMPARE(m.album, QString("Coastline"));
    QVERIFY2(qAbs(m.durationMs.value_or(0) - durationMs) <= 80,
             qPrintable(QString::number(m.durationMs.value_or(0))));
    QVERIFY(QFile::remove(path));  // nothing holds it open
  }

  void untaggedFileHasNoFieldsButItsDuration() {
    const QString path = file("bare.flac");
    QVERIFY(qlm::test::makeAudioFile(path, 1.0));
    const qlm::TagMetadata m = readTags(path, true);
    // Fields without a tag must be unset, not set to an empty text, as the optionals are tested
    // directly here.
    QVERIFY(!m.title && !m.artist && !m.album && !m.trackNumber && m.genres.isEmpty() &&
            m.pictures.isEmpty());
    QVERIFY(m.durationMs.value_or(0) > 900);
  }

  void failuresNameTheFileAndCarryTheirKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::newRow("not audio") << "notes.mp3" << QByteArray("just some text, not audio at all\n").repeated(40)
                               << int(TagReadError::Kind::Unrecognised);
    // A JPEG has many 0xFF bytes but no MPEG audio. A reader that settles for a chance frame sync
    // would return tags here instead of failing.
    QTest::newRow("a photo named .mp3")
        << "photo.mp3" << noisyJpeg() << int(TagReadError::Kind::Unrecognised);
    // The right magic makes this recognisable as FLAC, so the kind is Parse and not Unrecognised,
    // although nothing usable follows.
    QTest::newRow("broken flac") << "broken.flac" << QByteArray("fLaC") + QByteArray(300, '\x7f')
                                 << int(TagReadError::Kind::Parse);
    // Empty content means that the file is never created; the kind then tells a missing file from
    // an unreadable one.
    QTest::newRow("missing") << "missing.mp3" << QByteArray() << int(TagReadError::Kind::FileSystem);
  }
  void failuresNameTheFileAndCarryTheirKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    const QString path = file(name);
    if (!content.isEmpty()) {
      // The file object lives only in this block, so the bytes are flushed and the file is closed
      // before readTags opens it.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    try {
      readTags(path, true);
      // QFAIL returns from the test and throws nothing, so the handler below does not swallow it.
      QFAIL("expected TagReadError");
    } catch (const TagReadError& e) {
      QCOMPARE(int(e.kind()), kind);
      QVERIFY2(QString::fromStdString(e.what()).contains(path), e.what());
      if (e.kind() == TagReadError::Kind::FileSystem) QCOMPARE(e.osError(), ENOENT);
    }
    if (!content.isEmpty()) QVERIFY(QFile::remove(path));  // nothing holds it open
  }

  void closesEveryHandleOnSuccessAndOnFailure() {
    const QString junk = file("junk.ogg");
    {
      QFile f(junk);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(4096, 'j'));
    }
    // Counted only after the block above has closed the junk file, which would otherwise be part
    // of the starting number.
    const int before = openDescriptors();
    // Each round covers three ways out: success for each format, a file that opens but cannot be
    // read as audio, and one that cannot be opened. One descriptor left open per round would raise
    // the final count by 20.
    for (int round = 0; round < 20; ++round) {
      for (const QString& format : qlm::test::audioFormats()) readTags(file("tagged." + format), true);
      QVERIFY_THROWS_EXCEPTION(TagReadError, readTags(junk));
      QVERIFY_THROWS_EXCEPTION(TagReadError, readTags(file("nowhere.mp3")));
    }
    QCOMPARE(openDescriptors(), before);
  }

 private:
  // Only builds the path; it neither creates the file nor checks that it exists.
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Its destructor deletes the folder with all files in it, so tests need not clean up after
  // themselves.
  QTemporaryDir dir_;
  // The path of the red cover image, empty until initTestCase has written it.
  QString cover_;
};

// Starts a QCoreApplication, so the tests need no display; QImage works without one. The .moc file
// is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(ReadTagsTest)
#include "read_tags_test.moc"
