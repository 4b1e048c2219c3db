// Tags written by our writer, read back by independent readers: mutagen and ffprobe must see the
// new texts with the right encoding and cover, frames we do not know must come through byte for
// byte, and ffmpeg must decode exactly the audio it decoded before. Fixtures are made here: a tone
// by sox, encoded by lame, tagged by mutagen (and a few frames written by hand).

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/tag_write.h"
#include "id3_fixtures.h"
#include "support/audio_fixtures.h"

using namespace qlm::test;

namespace {

QString sha1Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The track text carries a total on purpose: a save with a new number must change the 3 and keep
// the 12.
QJsonObject oldTexts() {
  return {{"TIT2", "Old title"},
          {"TPE1", "Old artist"},
          {"TALB", "Old album"},
          {"TCON", "Rock"},
          {"TRCK", "3/12"}};
}

// A missing frame gives an empty list, so comparing with a list of one text catches a lost frame
// as well as a second value left behind.
QStringList textsOf(const QJsonObject& probe, const char* frame) {
  QStringList texts;
  for (const QJsonValue& v : probe.value("texts").toObject().value(frame).toArray()) texts << v.toString();
  return texts;
}

}  // namespace

class Id3InteropTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Encoded once in initTestCase(), because that starts outside programs. Tests change copies of
  // it and never this file.
  QString bare;
  QByteArray png;

  QString copyOfBare(const QString& name) {
    const QString path = dir.filePath(name);
    // QFile::copy() does not overwrite, and the rows of a data test ask for the same name again,
    // so the copy of the row before has to go first.
    QFile::remove(path);
    QFile::copy(bare, path);
    return path;
  }

 private slots:
  void initTestCase() {
    bare = makeBareMp3(dir.path(), "bare.mp3");
    png = coverImage(Qt::darkCyan, 24);
  }

  void independentReadersSeeTheNewTexts_data() {
    QTest::addColumn<QJsonObject>("fixture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("encoding");
    // The accented letters here, and the Ø of the album, all exist in ISO-8859-1, so a version 3
    // tag can keep encoding 0.
    QTest::newRow("v2.3 ISO-8859-1") << QJsonObject{{"version", 3}, {"encoding", 0}, {"texts", oldTexts()}}
                                     << "Café au lait"
                                     << "Zoë" << 3 << 0;
    // Cyrillic and Japanese characters lie beyond U+00FF, so a version 3 tag has to change to
    // UTF-16, which is encoding 1.
    QTest::newRow("v2.3 UTF-16") << QJsonObject{{"version", 3}, {"encoding", 0}, {"texts", oldTexts()}}
                                 << "Привет мир"
                                 << "東京事変" << 3 << 1;
    // The old frames use encoding 1 and the new title must come out as 3, UTF-8: the choice
    // follows the version of the tag, not the frame that is replaced.
    QTest::newRow("v2.4 UTF-8") << QJsonObject{{"version", 4}, {"encoding", 1}, {"texts", oldTexts()}}
                                << "Ünïcödé ☃"
                                << "Ärtist" << 4 << 3;
    // An empty fixture skips the tagging step below, so the writer has to start a tag of its own,
    // and that one is version 3.
    QTest::newRow("no tag before") << QJsonObject{} << "Fresh"
                                   << "Nobody" << 3 << 0;
  }
  void independentReadersSeeTheNewTexts() {
    QFETCH(QJsonObject, fixture);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(int, version);
    QFETCH(int, encoding);
    const QString path = copyOfBare("texts.mp3");
    if (!fixture.isEmpty()) QVERIFY(tagMp3(path, fixture));
    // Taken before the write and compared after it, this digest shows that the audio was carried
    // over whole behind a tag of another length.
    const QString audioBefore = decodedAudioMd5(path);

    QVERIFY(qlm::writeTags({.path = path,
                            .title = title,
                            .artist = artist,
                            .album = "Album Ø",
                            .genre = "Jazz",
                            .trackNumber = 7}));

    const QJsonObject probe = mutagenProbe(path);
    QCOMPARE(probe.value("version").toInt(), version);
    QCOMPARE(textsOf(probe, "TIT2"), QStringList{title});
    QCOMPARE(textsOf(probe, "TPE1"), QStringList{artist});
    QCOMPARE(textsOf(probe, "TALB"), QStringList{"Album Ø"});
    QCOMPARE(textsOf(probe, "TCON"), QStringList{"Jazz"});
    // The old "3/12" becomes "7/12". A file without a tag has no total to keep, so the number
    // stands alone.
    QCOMPARE(textsOf(probe, "TRCK"), QStringList{fixture.isEmpty() ? "7" : "7/12"});
    QCOMPARE(probe.value("encodings").toObject().value("TIT2").toInt(), encoding);
    const QJsonObject ff = ffprobeTags(path);
    QCOMPARE(ff.value("title").toString(), title);
    QCOMPARE(ff.value("artist").toString(), artist);
    QCOMPARE(ff.value("album").toString(), QString("Album Ø"));
    QCOMPARE(ff.value("genre").toString(), QString("Jazz"));
    QCOMPARE(decodedAudioMd5(path), audioBefore);
  }

  void theFrontCoverIsReplacedAndOtherPicturesKept_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("v2.3") << 3;
    QTest::newRow("v2.4") << 4;
  }
  void theFrontCoverIsReplacedAndOtherPicturesKept() {
    QFETCH(int, version);
    const QString path = copyOfBare("cover.mp3");
    const QString back = writeCoverFile(dir.filePath("back.png"), Qt::red);
    const QString front = writeCoverFile(dir.filePath("front.png"), Qt::green);
    // The back cover, type 4, comes before the front cover, type 3. A writer that replaced the
    // first picture it found, without looking at its type, would fail here.
    const QJsonArray covers{QJsonObject{{"type", 4}, {"file", back}, {"desc", "Back"}},
                            QJsonObject{{"type", 3}, {"file", front}, {"desc", "Front"}}};
    QVERIFY(tagMp3(path, {{"version", version}, {"texts", oldTexts()}, {"covers", covers}}));
    const QString audioBefore = decodedAudioMd5(path);

    QVERIFY(qlm::writeTags({.path = path,
                            .title = "With cover",
                            .artist = "A",
                            .album = "B",
                            .genre = "C",
                            .cover = png,
                            .coverMimeType = "image/png"}));

    const QJsonArray read = mutagenProbe(path).value("covers").toArray();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].toObject().value("type").toInt(), 4);
    // The hash is compared with that of the source file, so a picture that was cut or encoded
    // again on the way would show.
    QCOMPARE(read[0].toObject().value("sha1").toString(), sha1Hex(fileBytes(back)));
    QCOMPARE(read[1].toObject().value("type").toInt(), 3);
    QCOMPARE(read[1].toObject().value("mime").toString(), QString("image/png"));
    QCOMPARE(read[1].toObject().value("sha1").toString(), sha1Hex(png));
    QVERIFY(ffprobeHasCover(path));
    QCOMPARE(decodedAudioMd5(path), audioBefore);
  }

  void aCoverGoesIntoAFileWithoutAnyTag() {
    const QString path = copyOfBare("bare-cover.mp3");
    QVERIFY(qlm::writeTags(
        {.path = path, .title = "T", .artist = "A", .album = "B", .genre = "C", .cover = png}));
    const QJsonArray read = mutagenProbe(path).value("covers").toArray();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].toObject().value("mime").toString(), QString("image/png"));  // no type given: PNG
    QVERIFY(ffprobeHasCover(path));
  }

  void framesWeDoNotKnowAndUnsynchronisedFramesStayByteForByte() {
    const QString path = copyOfBare("unknown.mp3");
    const QJsonObject tag{
        {"version", 4},
        {"texts", oldTexts()},
        {"txxx", QJsonObject{{"mood", "calm"}}},
        {"raw_frames", QJsonArray{QJsonObject{{"id", "XQLM"}, {"flags", 0x000C}, {"hex", "00ff10ffe0"}}}},
        {"unsync_txxx", QJsonObject{{"bytes", "\u00ff\u00e0\u00ff"}}}};
    QVERIFY(tagMp3(path, tag));
    const std::optional<qlm::Id3Tag> before = qlm::Id3Tag::read(path);
    QVERIFY(before);
    const QString audioBefore = decodedAudioMd5(path);

    QVERIFY(qlm::writeTags({.path = path, .title = "New", .artist = "A", .album = "B", .genre = "C"}));

    const std::optional<qlm::Id3Tag> after = qlm::Id3Tag::read(path);
    QVERIFY(after);
    // The file is cut at the end of the tag, so the search for raw bytes below cannot find its
    // match in the audio.
    const QByteArray newTag = fileBytes(path).left(after->tagLength());
    for (const qlm::Id3Frame& frame : before->frames()) {
      // These are the four texts that the save sets. TRCK is not among them: no track number was
      // given, so the old "3/12" frame must be found unchanged like the rest.
      if (frame.id == "TIT2" || frame.id == "TPE1" || frame.id == "TALB" || frame.id == "TCON") continue;
      QVERIFY2(after->frames().contains(frame), frame.id.constData());
    }
    // The bytes are the id, the size 00000005, the flags 000c and the five bytes of the body, so a
    // changed flag would fail this check as much as a changed body.
    QVERIFY(newTag.contains(QByteArray::fromHex("58514c4d00000005000c00ff10ffe0")));  // XQLM as it was
    const QJsonObject probe = mutagenProbe(path);
    QCOMPARE(probe.value("unknown").toInt(), 1);
    QCOMPARE(probe.value("txxx").toObject().value("mood").toArray().first().toString(), QString("calm"));
    // In ISO-8859-1 this text is FF E0 FF, and FF E0 looks like an MPEG sync, the pattern that
    // unsynchronisation breaks up. Readers get the text back only if the frame's flags and its
    // altered bytes stayed together.
    QCOMPARE(probe.value("txxx").toObject().value("bytes").toArray().first().toString(),
             QString("\u00ff\u00e0\u00ff"));
    QCOMPARE(ffprobeTags(path).value("bytes").toString(), QString("\u00ff\u00e0\u00ff"));
    QCOMPARE(textsOf(probe, "TIT2"), QStringList{"New"});
    QCOMPARE(decodedAudioMd5(path), audioBefore);
  }

  void aTagWithUnsynchronisationIsLeftUntouched() {
    const QString path = copyOfBare("unsync.mp3");
    QVERIFY(tagMp3(path, {{"version", 3}, {"encoding", 0}, {"texts", oldTexts()}, {"tag_flags", 0x80}}));
    QCOMPARE(textsOf(mutagenProbe(path), "TIT2"), QStringList{"Old title"});  // a valid tag, for mutagen
    const QByteArray before = fileBytes(path);
    // The save is refused with false instead of rewriting a tag whose frames could not be kept as
    // they are. The checks below hold it to that: the file keeps every byte.
    QVERIFY(!qlm::writeTags({.path = path, .title = "New", .artist = "A", .album = "B", .genre = "C"}));
    QCOMPARE(fileBytes(path), before);
    // The refusal must not leave a temporary file beside the song either.
    QVERIFY(!QFile::exists(qlm::editTempPathFor(path)));
  }
};

QTEST_GUILESS_MAIN(Id3InteropTest)
#include "id3_interop_test.moc"
