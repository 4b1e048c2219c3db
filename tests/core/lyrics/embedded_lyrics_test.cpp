/*
 * Writes real audio files with lyrics tags into a temporary folder and checks what
 * readEmbeddedLyrics returns for them. The shared fixtures make the audio and the ordinary lyrics
 * tag; Python with mutagen adds what they cannot, such as special ID3 frames and a very long tag.
 * The tests share one folder, so each uses file names of its own.
 */
#include <QtTest>

#include "core/lyrics/embedded_lyrics.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"

using qlm::test::runTask;

namespace {

bool runPython(const QString& script, const QStringList& args) {
  return qlm::test::runTool("/usr/bin/python3", QStringList{"-c", script} + args);
}

/// Writes ID3 lyrics frames that the shared fixture script does not: synchronised lyrics timed in
/// milliseconds, or unsynchronised lyrics with a description.
bool addId3Frame(const QString& path, const QString& frame) {
  // The frame is pasted in as a Python expression, so it must be valid Python source. The path
  // goes in as an argument instead and needs no quoting.
  return runPython(
      QStringLiteral("import sys\nfrom mutagen import id3\nt = id3.ID3()\nt.add(%1)\nt.save(sys.argv[1])\n")
          .arg(frame),
      {path});
}

}  // namespace

class EmbeddedLyricsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString file(const QString& name) const { return dir.filePath(name); }

 private slots:
  void readsTheLyricsTagOfEachFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hasLyrics");
    for (const QString& format : qlm::test::audioFormats()) {
      // These formats get the same lyrics passed to the fixture as the others, but the expected
      // answer for them is no lyrics.
      const bool riff = format == "wav" || format == "aiff" || format == "aif";
      QTest::newRow(qPrintable(format)) << format << !riff;
    }
  }
  void readsTheLyricsTagOfEachFormat() {
    QFETCH(QString, format);
    QFETCH(bool, hasLyrics);
    const QString path = file("tagged." + format);
    // The blanks and line breaks around the text must be trimmed away, while the break between the
    // two lines stays.
    QVERIFY(qlm::test::makeAudioFile(path, 0.5,
                                     QJsonObject{{"lyrics", "  \n[00:01.00]la la\n[00:02.00]lo  \n"}}));
    const auto lyrics = runTask(qlm::readEmbeddedLyrics(path));
    QCOMPARE(lyrics, hasLyrics ? std::optional<QString>("[00:01.00]la la\n[00:02.00]lo") : std::nullopt);
  }

  void readsSynchronisedAndDescribedId3Lyrics() {
    const QString synced = file("sylt.mp3");
    QVERIFY(qlm::test::makeAudioFile(synced, 0.5));
    // Times are in milliseconds and come back as LRC stamps: 65500 is 1 min 5.5 s, so [01:05.50],
    // and 6001230 is 100 min 1.23 s, so [100:01.23]. Minutes run past 59 instead of turning into
    // hours. The line break at the end of 'second' must not produce an empty line.
    QVERIFY(addId3Frame(synced,
                        "id3.SYLT(encoding=3, lang='eng', format=2, type=1, "
                        "text=[('first line', 1000), ('second\\n', 65500), ('late', 6001230)])"));
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(synced)),
             QString("[00:01.00]first line\n[01:05.50]second\n[100:01.23]late"));

    const QString described = file("uslt.mp3");
    QVERIFY(qlm::test::makeAudioFile(described, 0.5));
    QVERIFY(
        addId3Frame(described, "id3.USLT(encoding=3, lang='eng', desc='Lyrics', text='described words')"));
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(described)), QString("described words"));
  }

  void longTagsAreCut() {
    // Too long for a command-line argument: the text goes through a file.
    const QString path = file("long.flac");
    QVERIFY(qlm::test::makeAudioFile(path, 0.5));
    QFile text(file("long.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // This has to be longer than kMaxEmbeddedLyricsChars, or nothing would be cut; raise it if
    // that limit ever grows to 300000 or more.
    text.write(QByteArray(300000, 'w'));
    // Closing writes out the buffered text, which the Python process opens next.
    text.close();
    QVERIFY(
        runPython("import sys\nfrom mutagen.flac import FLAC\nf = FLAC(sys.argv[1])\n"
                  "f['lyrics'] = [open(sys.argv[2]).read()]\nf.save()\n",
                  {path, text.fileName()}));
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(path)), QString(qlm::kMaxEmbeddedLyricsChars, 'w'));
  }

  void noLyricsForFilesWithoutThem() {
    const QString untagged = file("plain.ogg");
    QVERIFY(qlm::test::makeAudioFile(untagged, 0.5));
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(untagged)), std::nullopt);
    const QString blank = file("blank.m4a");
    // A tag that holds only white space counts as no lyrics, not as an empty text.
    QVERIFY(qlm::test::makeAudioFile(blank, 0.5, QJsonObject{{"lyrics", " \n "}}));
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(blank)), std::nullopt);
    // This file is never created: a path that cannot be opened gives nullopt, not an exception.
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(file("missing.mp3"))), std::nullopt);
    QFile text(file("notes.mp3"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // The name says MP3 but the content is no audio, so the reader must cope with a file it cannot
    // parse.
    text.write("not audio at all");
    text.close();
    QCOMPARE(runTask(qlm::readEmbeddedLyrics(text.fileName())), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(EmbeddedLyricsTest)
#include "embedded_lyrics_test.moc"
