// The edit-track sheet in the real program, over two real MP3 files tagged by mutagen: opened from
// a row's menu it writes the new title, album, genre, number and cover into the file (ffprobe
// reads them back) and the row shows the new title; a refused save keeps the sheet open with its
// message; opened from the now-playing screen's More menu while the track plays, the track plays
// on under its new title; Tab and Shift+Tab walk the five fields, so the keyboard alone edits and
// saves. Any QML warning fails the test.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/l10n/tr.h"
#include "core/playback/playback_controller.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "features/library/library_tracks.h"
#include "features/library/tag_edit/cover_picker.h"
#include "features/library/track_sort_controller.h"
#include "shared/navigation/screen_flags.h"
#include "shared/notices/notice_service.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;
using test::WindowSession;

namespace {

constexpr int kEditEntry = 4;  // TrackAction::edit, the value of its menu entry

/// Answers the cover dialog with one file.
class FixedCoverPicker : public CoverPicker {
 public:
  explicit FixedCoverPicker(QString path) : path_(std::move(path)) {}
  Task<std::optional<QString>> pickImage(QString) override { co_return path_; }

 private:
  QString path_;
};

void addSong(LibraryDatabase& db, const QString& songs, const QString& id, const QString& title,
             qint64 number) {
  const QString name = id + ".mp3";
  QVERIFY(test::makeAudioFile(songs + "/" + name, 30,
                              {{"title", title},
                               {"artist", "Mira Solenne"},
                               {"album", "Aurora"},
                               {"genres", QJsonArray{"Ambient"}},
                               {"track", number}}));
  db.write(QStringLiteral("test library"), [&] {
    Track t;
    t.id = id;
    t.title = title;
    t.artist = "Mira Solenne";
    t.album = "Aurora";
    t.genre = "Ambient";
    t.trackNumber = number;
    t.filePath = "/songs/" + name;
    t.durationMs = 30'000;
    t.sizeBytes = QFileInfo(songs + "/" + name).size();
    track_queries::insert(db.connection(), t);
  });
}

/// ffprobe's format tags of the file, and whether it finds an attached picture.
QJsonObject probeTags(const QString& path) {
  QProcess p;
  p.start("ffprobe", {"-v", "quiet", "-show_entries", "format_tags", "-of", "json", path});
  if (!p.waitForFinished(20000)) return {};
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object()["format"].toObject()["tags"].toObject();
}

bool probeHasCover(const QString& path) {
  QProcess p;
  p.start("ffprobe", {"-v", "quiet", "-show_streams", "-of", "json", path});
  if (!p.waitForFinished(20000)) return false;
  for (const QJsonValue s : QJsonDocument::fromJson(p.readAllStandardOutput()).object()["streams"].toArray())
    if (s["disposition"].toObject()["attached_pic"].toInt() == 1) return true;
  return false;
}

QQuickItem* childNamed(QQuickItem* item, const QString& name) {
  for (QQuickItem* child : item->findChildren<QQuickItem*>())
    if (child->objectName() == name && child->isVisible()) return child;
  return nullptr;
}

/// The title the row shows; empty while the list has no such row (it is being laid out again).
QString titleOfRow(QQuickItem* row) {
  QQuickItem* title = row ? childNamed(row, "rowTitle") : nullptr;
  return title ? title->property("text").toString() : QString();
}

struct Session {
  test::TempAppEnv env;
  std::unique_ptr<WindowSession> s;
  QString songs;

  Session() {
    songs = env.folders().localDataDir() + "/songs";
    QDir().mkpath(songs);
    {
      auto db = openAppRealm(env.folders().supportDir());
      addSong(*db, songs, "harbour", "Harbour Lights", 2);
      addSong(*db, songs, "northern", "Northern Road", 3);
    }
    test::prepareScreenshotLooks(env.folders());
    s = std::make_unique<WindowSession>(env.folders());
    QTRY_COMPARE_WITH_TIMEOUT(s->all("trackRow").size(), 2, 10000);
    // Rows show the title when sorted by it (by name they show the file's name).
    c().read(trackSortProvider).of(TrackListKind::library).setField(SortField::title);
    QTRY_COMPARE(titleOfRow(s->row(0)), QString("Harbour Lights"));
  }
  ProviderContainer& c() { return s->c(); }
  QString song(const QString& id) const { return songs + "/" + id + ".mp3"; }

  /// Opens the edit sheet from the menu of the row at `index`.
  void editRow(int index) {
    QQuickItem* row = s->row(index);
    QVERIFY(row);
    QTest::mouseClick(&s->window(), Qt::RightButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_VERIFY(s->menuEntry(QString::number(kEditEntry)) != nullptr);
    s->click(s->menuEntry(QString::number(kEditEntry)));
    waitForSheet();
  }
  /// Waits until the edit sheet has finished opening.
  void waitForSheet() {
    QTRY_VERIFY(sheetOpen());
    QQuickItem* frame = s->find("editTitleField");
    while (frame && !QByteArray(frame->metaObject()->className()).contains("PopupItem"))
      frame = frame->parentItem();
    QVERIFY(frame);
    QTRY_COMPARE(frame->opacity(), 1.0);
    QTRY_COMPARE(frame->scale(), 1.0);
  }
  /// Empties the field with that name by its clear button and types `text` into it.
  void retype(const QString& field, const QString& text) {
    QQuickItem* row = s->find(field);
    QVERIFY(row);
    QQuickItem* clear = childNamed(row, "editFieldClear");
    if (clear) s->click(clear);
    QQuickItem* input = childNamed(row, "editFieldInput");
    QTRY_VERIFY(input->hasActiveFocus());
    QCOMPARE(input->property("text").toString(), QString());
    s->type(text);
    QCOMPARE(input->property("text").toString(), text);
  }
  bool sheetOpen() { return s->find("editTitleField") != nullptr; }
};

}  // namespace

class EditTrackWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".*")); }

  void aRowsMenuEditsTheTagsOfTheFileAndTheRow() {
    Session t;
    const QString cover =
        test::writeGradientCover(t.env.root() + "/cover.png", {300, 300}, "#1e6fd9", "#f2a93b");
    t.c().override<CoverPicker>(coverPickerProvider, std::make_shared<FixedCoverPicker>(cover));
    QSignalSpy notices(&t.c().read(noticeServiceProvider), &NoticeService::noticeShown);

    t.editRow(0);
    test::shoot(t.s->window(), "edit-track");
    t.s->click(t.s->find("editCoverButton"), 0.5);
    QTRY_VERIFY(t.s->find("editChosenCover") != nullptr);
    t.retype("editTitleField", "Evening Tide");
    t.retype("editAlbumField", "Basalt");
    t.retype("editGenreField", "Drone");
    t.retype("editTrackNumberField", "7");
    test::shoot(t.s->window(), "edit-track-changed");
    t.s->click(t.s->find("editDoneButton"));

    QTRY_VERIFY_WITH_TIMEOUT(!t.sheetOpen(), 10000);
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices[0][0].toString(), qlm::tr("Done"));
    // Sorted by title, "Evening Tide" stays the first row.
    QTRY_COMPARE(titleOfRow(t.s->row(0)), QString("Evening Tide"));
    const QJsonObject tags = probeTags(t.song("harbour"));
    QCOMPARE(tags["title"].toString(), QString("Evening Tide"));
    QCOMPARE(tags["artist"].toString(), QString("Mira Solenne"));
    QCOMPARE(tags["album"].toString(), QString("Basalt"));
    QCOMPARE(tags["genre"].toString(), QString("Drone"));
    QCOMPARE(tags["track"].toString(), QString("7"));
    QVERIFY(probeHasCover(t.song("harbour")));
    const Track saved = *t.c().read(trackRepositoryProvider).byId("harbour");
    QCOMPARE(saved.album, QString("Basalt"));
    QCOMPARE(saved.trackNumber, 7);
    QVERIFY(!saved.artworkId.isEmpty());
    QCOMPARE(saved.sizeBytes, QFileInfo(t.song("harbour")).size());
  }

  void theKeyboardAloneWalksTheFieldsAndSaves() {
    Session t;
    t.editRow(0);
    const QStringList fields{"editTitleField", "editArtistField", "editAlbumField", "editGenreField",
                             "editTrackNumberField"};
    const auto input = [&](const QString& field) { return childNamed(t.s->find(field), "editFieldInput"); };
    QTRY_VERIFY(input(fields[0])->hasActiveFocus());
    for (const QString& field : fields.mid(1)) {
      QTest::keyClick(&t.s->window(), Qt::Key_Tab);
      QVERIFY2(input(field)->hasActiveFocus(), qPrintable(field));
    }
    QTest::keyClick(&t.s->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(input("editGenreField")->hasActiveFocus());
    QTest::keyClick(&t.s->window(), Qt::Key_A, Qt::ControlModifier);
    t.s->type("Drone");
    QTest::keyClick(&t.s->window(), Qt::Key_Tab);
    QTest::keyClick(&t.s->window(), Qt::Key_A, Qt::ControlModifier);
    t.s->type("9");
    QTest::keyClick(&t.s->window(), Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(!t.sheetOpen(), 10000);
    const QJsonObject tags = probeTags(t.song("harbour"));
    QCOMPARE(tags["genre"].toString(), QString("Drone"));
    QCOMPARE(tags["track"].toString(), QString("9"));
    QCOMPARE(tags["title"].toString(), QString("Harbour Lights"));
  }

  void aRefusedSaveKeepsTheSheetOpenWithItsReason() {
    Session t;
    const QByteArray before = [&] {
      QFile f(t.song("northern"));
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    t.editRow(1);
    t.retype("editTitleField", "");
    t.s->click(t.s->find("editDoneButton"));
    QTRY_VERIFY(t.s->find("editTrackError") != nullptr);
    QCOMPARE(t.s->find("editTrackError")->property("text").toString(), qlm::tr("Enter title first."));
    test::shoot(t.s->window(), "edit-track-refused");
    t.s->type("N");
    QTRY_VERIFY(t.s->find("editTrackError") == nullptr);
    // Letters typed into the number are dropped; Enter there saves, and a number another track of
    // the album holds is refused.
    t.retype("editTrackNumberField", "2");
    t.s->type("x");
    QCOMPARE(childNamed(t.s->find("editTrackNumberField"), "editFieldInput")->property("text").toString(),
             QString("2"));
    QTest::keyClick(&t.s->window(), Qt::Key_Return);
    QTRY_VERIFY(t.s->find("editTrackError") != nullptr);
    QCOMPARE(t.s->find("editTrackError")->property("text").toString(),
             qlm::tr("Track number already exists."));

    t.s->click(t.s->find("editCancelButton"));
    QTRY_VERIFY(!t.sheetOpen());
    QFile after(t.song("northern"));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(t.c().read(trackRepositoryProvider).byId("northern")->title, QString("Northern Road"));
  }

  void theNowPlayingMoreMenuEditsTheTrackThatPlaysOn() {
    Session t;
    QVERIFY(test::runTask(
        t.c().read(playbackControllerProvider).playContext(t.c().read(allTracksProvider).tracks(), 0)));
    PlayerStatus& status = t.c().read(playerStatusProvider);
    QTRY_VERIFY_WITH_TIMEOUT(status.playing() && status.positionMs() > 500, 5000);
    t.c().read(nowPlayingVisibleProvider).set(true);
    QTRY_VERIFY(t.s->find("moreButton") != nullptr);

    t.s->click(t.s->find("moreButton"));
    QTRY_VERIFY(t.s->menuEntry("edit") != nullptr);
    test::shoot(t.s->window(), "now-playing-more");
    t.s->click(t.s->menuEntry("edit"));
    t.waitForSheet();
    t.retype("editTitleField", "Harbour Lights (Live)");
    t.s->click(t.s->find("editDoneButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!t.sheetOpen(), 10000);

    QTRY_COMPARE(t.c().read(queueControllerProvider).state().current()->title(),
                 QString("Harbour Lights (Live)"));
    QCOMPARE(probeTags(t.song("harbour"))["title"].toString(), QString("Harbour Lights (Live)"));
    const qint64 savedAt = status.positionMs();
    QTRY_VERIFY_WITH_TIMEOUT(status.positionMs() > savedAt + 1000, 5000);
    QVERIFY(status.playing());
  }
};

QTEST_MAIN(EditTrackWindowTest)
#include "edit_track_window_test.moc"
