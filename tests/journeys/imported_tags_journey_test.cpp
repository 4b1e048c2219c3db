// What a person sees of songs whose tags other programs wrote in their own ways, once they are
// dropped on the window: a WAV tagged by ffmpeg in its RIFF INFO list and an Opus file behind an
// ID3v2 tag show their titles and artists; an M4A whose embedded cover is empty shows the
// placeholder, stores no artwork file and logs nothing, beside an M4A whose cover shows. Songs
// whose tags are unusual or damaged show what they hold too: an Ogg file of FLAC audio, a FLAC
// with an empty block of a reserved type, an MP3 whose first ID3v2 frame is empty, and an Opus
// file that names two artists, shown as one text.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/damaged_tags.h"
#include "support/file_bytes.h"
#include "support/source_dir.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QString kSortByTitle = QStringLiteral("field:1");

/// The texts a row shows, from its start: its title, its artist, then its figures.
QStringList rowTexts(QQuickItem* row) {
  QStringList texts;
  for (QQuickItem* item : row->findChildren<QQuickItem*>())
    if (item->isVisible() && item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
      texts << item->property("text").toString();
  return texts;
}

/// Whether the row's cover shows a picture rather than the placeholder.
bool showsPicture(QQuickItem* row) {
  for (QQuickItem* item : row->findChildren<QQuickItem*>())
    if (item->property("showsPicture").isValid()) return item->property("showsPicture").toBool();
  return false;
}

/// Sorts the list by title (the rows show file names until then) and checks that it shows each of
/// the titles with its artist.
void showsTitlesAndArtists(WindowSession& s, const QList<QPair<QString, QString>>& shown) {
  clickOn(s, "sortButton");
  QTRY_VERIFY(s.menuEntry(kSortByTitle) != nullptr);
  s.clickWhenStill(s.menuEntry(kSortByTitle));
  for (const auto& [title, artist] : shown) {
    QTRY_VERIFY2_WITH_TIMEOUT(rowTitled(s, title) != nullptr, qPrintable(title), 10000);
    QCOMPARE(rowTexts(rowTitled(s, title)).mid(0, 2), (QStringList{title, artist}));
  }
}

bool writeId3v2InFront(const QString& path, const QJsonObject& texts) {
  const QJsonObject tag{{"texts", texts}};
  return runTool("/usr/bin/python3",
                 {sourceDir() + "/tests/features/library/tag_edit/id3_fixture.py", "make", path,
                  QString::fromUtf8(QJsonDocument(tag).toJson(QJsonDocument::Compact))});
}

}  // namespace

class ImportedTagsJourney : public QObject {
  Q_OBJECT

 private slots:
  void init() { failOnAnyWarning(); }

  void songsTaggedByOtherProgramsShowTheirTitlesAndOnlyRealCovers() {
    TempAppEnv env;
    const QString wav = env.root() + "/x.wav", opus = env.root() + "/behind.opus";
    const QString emptyCover = env.root() + "/empty cover.m4a", realCover = env.root() + "/real cover.m4a";
    QVERIFY(runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=5", "-metadata",
                               "title=T", "-metadata", "artist=A", wav}));
    QVERIFY(makeAudioFile(opus, 2));
    QVERIFY(writeId3v2InFront(opus, {{"TIT2", "Behind The Tag"}, {"TPE1", "Tag Artist"}}));
    QVERIFY(makeAudioFile(emptyCover, 2, {{"title", "Empty Cover"}, {"artist", "M4A"}, {"cover_hex", ""}}));
    const QString cover = writeCoverFile(env.root() + "/cover.png", Qt::darkCyan);
    QVERIFY(makeAudioFile(realCover, 2, {{"title", "Real Cover"}, {"artist", "M4A"}, {"cover", cover}}));

    WindowSession s(env.folders());
    LibraryFile library(env.folders());
    QVERIFY(waitForItem(s, "homeShell"));
    dropPaths(s.window(), {wav, opus, emptyCover, realCover});
    QTRY_COMPARE_WITH_TIMEOUT(library.scalar("SELECT count(*) FROM Track").toInt(), 4, 20000);

    const QList<QPair<QString, QString>> shown{
        {"T", "A"}, {"Behind The Tag", "Tag Artist"}, {"Empty Cover", "M4A"}, {"Real Cover", "M4A"}};
    showsTitlesAndArtists(s, shown);
    if (QTest::currentTestFailed()) return;
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(rowTitled(s, "Real Cover")), 10000);
    QVERIFY(!showsPicture(rowTitled(s, "Empty Cover")));
    const QDir artwork(env.folders().supportDir() + "/artwork");
    const QFileInfoList stored = artwork.entryInfoList(QDir::Files);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().size(), coverImage(Qt::darkCyan).size());
  }

  void songsWithUnusualOrDamagedTagsShowWhatTheyHold() {
    TempAppEnv env;
    const QString oggFlac = env.root() + "/ogg flac.ogg", flac = env.root() + "/reserved.flac";
    const QString mp3 = env.root() + "/empty frame.mp3", opus = env.root() + "/two artists.opus";
    QVERIFY(makeOggFlacFile(oggFlac, 2, {{"title", "Ogg Of Flac"}, {"artist", "Xiph"}}));
    QVERIFY(makeAudioFile(flac, 2, {{"title", "Reserved Block"}, {"artist", "Flac Artist"}}));
    writeBytes(flac, withEmptyReservedFlacBlock(fileBytes(flac)));
    QVERIFY(makeAudioFile(mp3, 2));
    const auto raw = [](const char* id, const QByteArray& body) {
      return QJsonObject{{"id", id}, {"hex", QString::fromLatin1(body.toHex())}};
    };
    QVERIFY(runTool(
        "/usr/bin/python3",
        {sourceDir() + "/tests/features/library/tag_edit/id3_fixture.py", "make", mp3,
         QString::fromUtf8(
             QJsonDocument(
                 QJsonObject{{"raw_frames",
                              QJsonArray{raw("POPM", {}), raw("TIT2", QByteArray(1, '\0') + "Empty Frame"),
                                         raw("TPE1", QByteArray(1, '\0') + "Mp3 Artist")}}})
                 .toJson(QJsonDocument::Compact))}));
    QVERIFY(
        makeAudioFile(opus, 2, {{"title", "Two Artists"}, {"artists", QJsonArray{"Ana Vey", "Ben Tal"}}}));

    WindowSession s(env.folders());
    LibraryFile library(env.folders());
    QVERIFY(waitForItem(s, "homeShell"));
    dropPaths(s.window(), {oggFlac, flac, mp3, opus});
    QTRY_COMPARE_WITH_TIMEOUT(library.scalar("SELECT count(*) FROM Track").toInt(), 4, 20000);

    const QList<QPair<QString, QString>> shown{{"Ogg Of Flac", "Xiph"},
                                               {"Reserved Block", "Flac Artist"},
                                               {"Empty Frame", "Mp3 Artist"},
                                               {"Two Artists", "Ana Vey, Ben Tal"}};
    showsTitlesAndArtists(s, shown);
  }
};

QTEST_MAIN(ImportedTagsJourney)
#include "imported_tags_journey_test.moc"
