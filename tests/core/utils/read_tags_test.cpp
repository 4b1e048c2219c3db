/*
 * Checks readTags against audio files generated in a temporary directory: the fields it returns
 * for each format, which of several competing tags wins, how failures are classified and whether
 * descriptors are released. initTestCase runs first and writes one tagged file per accepted
 * format, which several tests then share. Tests that need other tags or broken content write their
 * own file beside them. Descriptors are counted through /proc/self/fd, so that check relies on
 * Linux.
 */
#include <QtTest>

#include "core/utils/read_tags.h"
#include "support/audio_fixtures.h"

using qlm::readTags;
using qlm::TagReadError;

namespace {

// Listing the directory needs a descriptor of its own, which may be counted as well. That does not
// matter as long as only counts taken this same way are compared. QDir::System brings in links to
// things that are not regular files, such as pipes and sockets.
int openDescriptors() {
  return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
}

// These values are repeated as literals in readsEveryAcceptedFormat, so a change here has to be
// made there too.
QJsonObject fullTags(const QString& cover) {
  return QJsonObject{{"title", "Night Drive"},
                     {"artist", "Ana Vey"},
                     {"album", "Coastline"},
                     {"genres", QJsonArray{"Synthwave"}},
                     {"track", 7},
                     {"lyrics", "la la la"},
                     {"cover", cover}};
}

}  // namespace

class ReadTagsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // A failed check in initTestCase makes Qt Test skip the test functions, so none of them runs
    // on missing fixtures.
    QVERIFY(dir_.isValid());
    cover_ = qlm::test::writeCoverFile(dir_.filePath("cover.png"), Qt::red);
    for (const QString& format : qlm::test::audioFormats())
      QVERIFY(qlm::test::makeAudioFile(file("tagged." + format), 2.0, fullTags(cover_)));
  }

  void readsEveryAcceptedFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("picturesAndLyrics");
    for (const QString& format : qlm::test::audioFormats()) {
      // The fixture is handed a cover and lyrics for every format, but for these three readTags is
      // expected to return neither.
      const bool riff = format == "wav" || format == "aiff" || format == "aif";
      QTest::newRow(qPrintable(format)) << format << !riff;
    }
  }
  void readsEveryAcceptedFormat() {
    QFETCH(QString, format);
    QFETCH(bool, picturesAndLyrics);
    const qlm::TagMetadata m = readTags(file("tagged." + format), true);
    QCOMPARE(m.title, QString("Night Drive"));
    QCOMPARE(m.artist, QString("Ana Vey"));
    QCOMPARE(m.album, QString("Coastline"));
    QCOMPARE(m.genres, QStringList{"Synthwave"});
    QCOMPARE(m.trackNumber, 7);
    // QVERIFY leaves the test when it fails, so the dereference below is reached only with a
    // value.
    QVERIFY(m.durationMs.has_value());
    // Encoded audio need not last exactly the 2.0 seconds asked for: anything from 1920 to 2080 ms
    // passes.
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
    // The first call relies on the default of the second argument, the other passes false. Both
    // must leave out the cover that the files do contain.
    QVERIFY(readTags(file("tagged.mp3")).pictures.isEmpty());
    QVERIFY(readTags(file("tagged.flac"), false).pictures.isEmpty());
  }

  void mp3ArtistPrefersBandThenLeadThenOriginal_data() {
    QTest::addColumn<QJsonObject>("tags");
    QTest::addColumn<QString>("artist");
    QTest::newRow("band and lead") << QJsonObject{{"artist", "Lead"}, {"band", "Band"}} << "Band";
    QTest::newRow("lead only") << QJsonObject{{"artist", "Lead"}} << "Lead";
    QTest::newRow("original only") << QJsonObject{{"original_artist", "Original"}} << "Original";
  }
  void mp3ArtistPrefersBandThenLeadThenOriginal() {
    QFETCH(QJsonObject, tags);
    QFETCH(QString, artist);
    // The row's name goes into the file name, so no row reads a file left by another.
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
    QCOMPARE(m.title, QString("From ID3"));
    QCOMPARE(m.album, QString("Ape Album"));  // what ID3 lacks, the APE tag fills
    QVERIFY(m.durationMs.value_or(0) > 1900);
  }

  void vorbisCommentsGiveFirstArtistAndAlbumAndEveryGenre() {
    const QString path = file("lists.ogg");
    QVERIFY(qlm::test::makeAudioFile(path, 1.0,
                                     {{"artists", QJsonArray{"First", "Second"}},
                                      {"albums", QJsonArray{"One", "Two"}},
                                      {"genres", QJsonArray{" Jazz ", "Funk"}}}));
    const qlm::TagMetadata m = readTags(path);
    QCOMPARE(m.artist, QString("First"));
    QCOMPARE(m.album, QString("One"));
    // The blanks around Jazz must survive: genres come back as stored, not trimmed.
    QCOMPARE(m.genres, (QStringList{" Jazz ", "Funk"}));
  }

  void untaggedFileHasNoFieldsButItsDuration() {
    const QString path = file("bare.flac");
    QVERIFY(qlm::test::makeAudioFile(path, 1.0));
    const qlm::TagMetadata m = readTags(path, true);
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
    // The content starts with FLAC's stream marker, so the format is recognised and the failure
    // belongs to parsing, unlike the plain text in the row above.
    QTest::newRow("broken flac") << "broken.flac" << QByteArray("fLaC") + QByteArray(300, '\x7f')
                                 << int(TagReadError::Kind::Parse);
    // Empty content stands for no file at all: the test writes one only when there is something to
    // put in it.
    QTest::newRow("missing") << "missing.mp3" << QByteArray() << int(TagReadError::Kind::FileSystem);
  }
  void failuresNameTheFileAndCarryTheirKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    const QString path = file(name);
    if (!content.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    try {
      readTags(path, true);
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
      // The file has to be closed again before the first count, or its own descriptor would
      // distort the comparison.
      QFile f(junk);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(4096, 'j'));
    }
    const int before = openDescriptors();
    // Repetition makes a leak add up: one descriptor lost per round would show as 20 more at the
    // end.
    for (int round = 0; round < 20; ++round) {
      for (const QString& format : qlm::test::audioFormats()) readTags(file("tagged." + format), true);
      QVERIFY_THROWS_EXCEPTION(TagReadError, readTags(junk));
      QVERIFY_THROWS_EXCEPTION(TagReadError, readTags(file("nowhere.mp3")));
    }
    QCOMPARE(openDescriptors(), before);
  }

 private:
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Deletes the directory and the generated files when the test object is destroyed.
  QTemporaryDir dir_;
  QString cover_;
};

QTEST_GUILESS_MAIN(ReadTagsTest)
#include "read_tags_test.moc"
