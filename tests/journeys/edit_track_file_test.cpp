// What renaming a track in the edit sheet does to its file. A song dropped on the window is
// imported; then:
// - its file also carries an APEv2 and an ID3v1 tag after the audio: after the edit mutagen finds
//   the new title in all three tags, so no player that prefers one of them shows the old title;
// - its artist frames hold only NUL bytes, so the library shows the placeholder artist, and its
//   APEv2 tag counts one item more than it holds: after the edit the file holds the new title in
//   every tag, the APEv2 tag among them, and "Unknown" nowhere;
// - its stored file is deleted behind the program's back: the sheet says that the file is gone and
//   saves nothing, the library keeps the old title and marks the track missing, and the row's menu
//   no longer offers Edit.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "core/l10n/tr.h"
#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/screenshots.h"
#include "support/source_dir.h"
#include "support/temp_app_env.h"

using namespace qlm;
using namespace qlm::test;

namespace {

/// The ID3 fixture script of the tag editor's tests: "make" writes tags, "probe" prints mutagen's view.
QByteArray id3Fixture(const QStringList& args) {
  QProcess p;
  p.start("/usr/bin/python3",
          QStringList{sourceDir() + "/tests/features/library/tag_edit/id3_fixture.py"} + args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    qWarning("id3_fixture.py: %s", p.readAllStandardError().data());
  return p.readAllStandardOutput();
}

/// A journey from the main window with one song imported by dropping it on the window.
struct Imported {
  TempAppEnv env;
  std::unique_ptr<WindowSession> s;
  std::unique_ptr<LibraryFile> library;

  /// `tags`: the keys of id3_fixture.py "make" for the song's file.
  explicit Imported(const QJsonObject& tags) {
    const QString song = env.root() + "/Low Tide.mp3";
    QVERIFY(makeAudioFile(song, 3));
    id3Fixture({"make", song, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact))});
    s = std::make_unique<WindowSession>(env.folders());
    library = std::make_unique<LibraryFile>(env.folders());
    QVERIFY(waitForItem(*s, "homeShell"));
    dropPaths(s->window(), {song});
    QTRY_COMPARE_WITH_TIMEOUT(library->scalar("SELECT count(*) FROM Track").toInt(), 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(s->row(0) != nullptr, 10000);
  }

  /// The song's file in the program's song folder.
  QString storedSong() const {
    const QDir songs(env.folders().localDataDir() + "/songs");
    const QStringList names = songs.entryList(QDir::Files);
    return names.size() == 1 ? songs.filePath(names.front()) : QString();
  }
};

}  // namespace

class EditTrackFileJourney : public QObject {
  Q_OBJECT

 private slots:
  void init() { failOnAnyWarning(); }

  void renamingATrackRenamesItInEveryTagOfItsFile() {
    Imported t({{"texts", QJsonObject{{"TIT2", "Low Tide"}}},
                {"ape", QJsonObject{{"Title", "ApeOnly"}}},
                {"v1", QJsonObject{{"title", "V1Title"}}}});
    if (QTest::currentTestFailed()) return;

    retitleFirstRow(*t.s, "High Tide");

    QTRY_VERIFY_WITH_TIMEOUT(t.s->find("editTitleField") == nullptr, 10000);
    QTRY_COMPARE(t.library->scalar("SELECT title FROM Track").toString(), QString("High Tide"));
    const QJsonObject probe = QJsonDocument::fromJson(id3Fixture({"probe", t.storedSong()})).object();
    QCOMPARE(probe["texts"]["TIT2"][0].toString(), QString("High Tide"));
    QCOMPARE(probe["ape"]["Title"].toString(), QString("High Tide"));
    QCOMPARE(probe["v1"]["TIT2"].toString(), QString("High Tide"));
  }

  void renamingASongWithABlankArtistAndAMiscountedApeTag() {
    const QJsonObject nulBand{{"id", "TPE2"}, {"hex", "00000000"}};
    Imported t({{"texts", QJsonObject{{"TIT2", "Low Tide"}}},
                {"raw_frames", QJsonArray{nulBand}},
                {"ape", QJsonObject{{"Title", "ApeOnly"}, {"Album", "Ape Album"}}},
                {"ape_extra_items", 1},
                {"v1", QJsonObject{{"title", "V1Title"}}}});
    if (QTest::currentTestFailed()) return;
    QCOMPARE(t.library->scalar("SELECT artist FROM Track").toString(), QString("Unknown"));

    retitleFirstRow(*t.s, "High Tide");

    QTRY_VERIFY_WITH_TIMEOUT(t.s->find("editTitleField") == nullptr, 10000);
    QTRY_COMPARE(t.library->scalar("SELECT title FROM Track").toString(), QString("High Tide"));
    const QByteArray probed = id3Fixture({"probe", t.storedSong()});
    const QJsonObject probe = QJsonDocument::fromJson(probed).object();
    QCOMPARE(probe["texts"]["TIT2"][0].toString(), QString("High Tide"));
    QCOMPARE(probe["ape"].toObject(), (QJsonObject{{"Title", "High Tide"}, {"Album", "Ape Album"}}));
    QCOMPARE(probe["v1"]["TIT2"].toString(), QString("High Tide"));
    QVERIFY2(!probed.contains("Unknown"), probed.constData());
  }

  void renamingATrackWhoseFileIsGoneSaysSoAndMarksItMissing() {
    Imported t({{"texts", QJsonObject{{"TIT2", "Low Tide"}}}});
    if (QTest::currentTestFailed()) return;
    const QString stored = t.storedSong();
    QVERIFY(QFile::remove(stored));  // deleted in a file manager, say

    retitleFirstRow(*t.s, "High Tide");

    QQuickItem* error = waitForItem(*t.s, "editTrackError");
    QVERIFY(error);
    QCOMPARE(error->property("text").toString(),
             qlm::tr("The audio file of this track is gone, so the changes were not saved."));
    shoot(t.s->window(), "edit-track-file-gone");
    QCOMPARE(t.library->scalar("SELECT title FROM Track").toString(), QString("Low Tide"));
    QCOMPARE(t.library->scalar("SELECT isMissing FROM Track").toInt(), 1);

    clickOn(*t.s, "editCancelButton");
    QTRY_VERIFY(t.s->find("editTitleField") == nullptr);
    openFirstRowMenu(*t.s);
    QVERIFY(t.s->menuEntry(kEditEntry) == nullptr);
  }
};

QTEST_MAIN(EditTrackFileJourney)
#include "edit_track_file_test.moc"
