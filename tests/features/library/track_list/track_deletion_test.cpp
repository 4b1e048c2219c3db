// The delete flow on a real library, song folder and artwork folder: what it asks, in which order
// the tracks are let go, which files go and which stay, the delete-later list around the write,
// the retry of a file that could not be deleted, and the notice's count.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "core/storage/delete_later_list.h"
#include "features/library/artwork_store.h"
#include "features/library/track_list/stored_file_release.h"
#include "features/library/track_list/track_deletion.h"
#include "shared/notices/notice_service.h"
#include "support/fake_clock.h"
#include "support/fake_dialog_service.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

const QString kCover = QString(40, u'a');
const QString kOtherCover = QString(40, u'b');

struct Rig {
  test::TempLibrary library;
  QTemporaryDir local;
  AppStorage storage{local.path()};
  ArtworkStore artwork{local.filePath("artwork")};
  TrackRepository tracks{*library.db};
  test::FakeClock clock;
  FakeDialogService dialogs;
  NoticeService notices;
  QSignalSpy shown{&notices, &NoticeService::noticeShown};
  StoredFileRelease files{storage, artwork, *library.db, clock};
  QStringList calls;  // who let go, in order, with what the disk held at that moment
  TrackDeletion deletion{dialogs, *library.db, files, notices, releasers()};

  Rig() {
    QDir().mkpath(storage.songsDir());
    QDir().mkpath(artwork.folder());
  }

  TrackReleasers releasers() {
    auto note = [this](const QString& who) {
      calls.append(who + (QFile::exists(songFile("a")) ? " a-on-disk" : "") +
                   (listed().contains("/songs/a.mp3") ? " a-listed" : ""));
    };
    return {.playback = [note](QSet<QString>) -> qlm::Task<void> {
              note("playback");
              co_return;
            },
            .prober = [note](QSet<QString>) -> qlm::Task<void> {
              note("prober");
              co_return;
            },
            .lyrics = [note](QStringList) -> qlm::Task<void> {
              note("lyrics");
              co_return;
            }};
  }

  QString songFile(const QString& name) const { return storage.songsDir() + "/" + name + ".mp3"; }
  QStringList listed() const { return DeleteLaterList(local.filePath("delete-later.json")).read(); }

  /// A track whose song and cover exist on disk; `file` names its stored song.
  void add(const QString& id, const QString& file, const QString& cover = {}) {
    Track t = test::givenTrack(id, id.toUpper());
    t.filePath = "/songs/" + file + ".mp3";
    t.artworkId = cover;
    test::addTrack(*library.db, t);
    QFile song(songFile(file));
    QVERIFY(song.open(QIODevice::WriteOnly));
    if (!cover.isEmpty()) {
      QFile picture(artwork.pathFor(cover));
      QVERIFY(picture.open(QIODevice::WriteOnly));
    }
  }
  bool deleteConfirmed(const QStringList& ids) {
    dialogs.answers = {QVariant(true)};
    return test::runTask(deletion.confirmAndDelete(ids));
  }
  QString lastNotice() const { return shown.isEmpty() ? QString() : shown.last().at(0).toString(); }
};

}  // namespace

class TrackDeletionTest : public QObject {
  Q_OBJECT
 private slots:
  void asksFirstAndDoesNothingWhenDeclined() {
    Rig r;
    r.add("a", "a");
    r.add("b", "b");
    r.dialogs.answers = {QVariant(false)};
    QVERIFY(!test::runTask(r.deletion.confirmAndDelete({"a", "b"})));
    QCOMPARE(r.dialogs.requests.size(), 1);
    QCOMPARE(r.dialogs.requests[0].title, QString("Are you sure?"));
    QCOMPARE(r.dialogs.requests[0].message, QString("Selected tracks will be deleted permanently."));
    QCOMPARE(r.dialogs.requests[0].confirmLabel, QString("Delete"));
    QVERIFY(r.tracks.byId("a") && r.tracks.byId("b"));
    QVERIFY(QFile::exists(r.songFile("a")));
    QVERIFY(r.calls.isEmpty());

    QVERIFY(!test::runTask(r.deletion.confirmAndDelete({})));  // nothing to ask about
    QCOMPARE(r.dialogs.requests.size(), 1);
  }

  void letsGoInOrderBeforeTheFilesGo() {
    Rig r;
    r.add("a", "a", kCover);
    QVERIFY(r.deleteConfirmed({"a"}));
    QCOMPARE(r.dialogs.requests[0].message, QString("This track will be deleted permanently."));
    // Every user let go while the file was still there and already listed for deletion.
    QCOMPARE(r.calls, QStringList({"playback a-on-disk a-listed", "prober a-on-disk a-listed",
                                   "lyrics a-on-disk a-listed"}));
    QVERIFY(!r.tracks.byId("a"));
    QVERIFY(!QFile::exists(r.songFile("a")));
    QVERIFY(!QFile::exists(r.artwork.pathFor(kCover)));
    QVERIFY(r.listed().isEmpty());
    QCOMPARE(r.lastNotice(), QString("Track removed"));
  }

  void sharedFilesStayUntilTheirLastTrackGoes() {
    Rig r;
    r.add("a", "a", kCover);
    r.add("b", "a", kCover);  // the same stored song and cover
    r.add("c", "c", kOtherCover);
    QVERIFY(r.deleteConfirmed({"a", "c"}));
    QVERIFY(QFile::exists(r.songFile("a")));
    QVERIFY(QFile::exists(r.artwork.pathFor(kCover)));
    QVERIFY(!QFile::exists(r.songFile("c")));
    QVERIFY(!QFile::exists(r.artwork.pathFor(kOtherCover)));
    QVERIFY(r.listed().isEmpty());  // the kept file is not waiting to be deleted either

    QVERIFY(r.deleteConfirmed({"b"}));
    QVERIFY(!QFile::exists(r.songFile("a")));
    QVERIFY(!QFile::exists(r.artwork.pathFor(kCover)));
  }

  void theNoticeCountsTheTracksReallyRemoved() {
    Rig r;
    for (const QString id : {"a", "b", "c", "d", "e"}) r.add(id, id);
    QVERIFY(r.deleteConfirmed({"a", "b", "c", "d", "e"}));
    QCOMPARE(r.lastNotice(), QString("5 tracks removed"));

    r.add("f", "f");
    r.add("g", "g");
    QVERIFY(r.deleteConfirmed({"f", "gone", "g"}));  // one of them was deleted meanwhile
    QCOMPARE(r.lastNotice(), QString("2 tracks removed"));
    QVERIFY(r.deleteConfirmed({"f", "gone"}));
    QCOMPARE(r.shown.size(), 2);  // nothing was left to remove: no notice
  }

  void aFileThatCannotGoYetIsRetriedThenLeftListed() {
    Rig r;
    r.add("a", "a");
    r.add("b", "b");
    // A folder in place of the song files: deleting them as files fails.
    for (const QString name : {"a", "b"}) {
      QVERIFY(QFile::remove(r.songFile(name)));
      QVERIFY(QDir().mkpath(r.songFile(name) + "/held"));
    }
    QVERIFY(r.deleteConfirmed({"a", "b"}));
    QVERIFY(!r.tracks.byId("a"));
    QCOMPARE(r.listed().size(), 2);

    // Before the retry, one of them becomes free; the other still cannot be deleted.
    QVERIFY(QDir(r.songFile("b")).removeRecursively());
    r.clock.advance(StoredFileRelease::kRetryDelayMs - 1);
    QTest::qWait(50);  // just before the retry, no deletion may run meanwhile
    QCOMPARE(r.listed().size(), 2);
    r.clock.advance(1);
    QTRY_COMPARE(r.listed(), QStringList({"/songs/a.mp3"}));  // for the next start
    QCOMPARE(r.clock.runningTimers(), 0);
  }

  void aFailedWriteKeepsEverythingAndSaysSo() {
    Rig r;
    r.add("a", "a");
    r.library.db->connection().exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON \"Track\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("deleting tracks failed"));
    QVERIFY(!r.deleteConfirmed({"a"}));
    QVERIFY(r.tracks.byId("a"));
    QVERIFY(QFile::exists(r.songFile("a")));
    QVERIFY(r.listed().isEmpty());
    QVERIFY(r.calls.isEmpty());
    QCOMPARE(r.lastNotice(), QString("The tracks could not be deleted."));
  }

  void aFailingLyricsPurgeDoesNotStopTheDeletion() {
    Rig r;
    r.add("a", "a");
    TrackReleasers releasers = r.releasers();
    releasers.lyrics = [](QStringList) -> qlm::Task<void> {
      throw std::runtime_error("lyrics record busy");
      co_return;
    };
    TrackDeletion deletion(r.dialogs, *r.library.db, r.files, r.notices, releasers);
    r.dialogs.answers = {QVariant(true)};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lyrics.*lyrics record busy"));
    QVERIFY(test::runTask(deletion.confirmAndDelete({"a"})));
    QVERIFY(!QFile::exists(r.songFile("a")));
    QCOMPARE(r.lastNotice(), QString("Track removed"));
  }

  void songsOutsideTheSongFolderAreNeverTouched() {
    Rig r;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("mine.mp3");
    QFile f(outside);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Track t = test::givenTrack("x");
    t.filePath = outside;
    test::addTrack(*r.library.db, t);
    QVERIFY(r.deleteConfirmed({"x"}));
    QVERIFY(!r.tracks.byId("x"));
    QVERIFY(QFile::exists(outside));
    QVERIFY(r.listed().isEmpty());
  }
};

QTEST_MAIN(TrackDeletionTest)
#include "track_deletion_test.moc"
