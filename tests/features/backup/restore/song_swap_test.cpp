// The song swap: names, what it moves, what its journal says at each phase, and its undo.
#include <QtTest>

#include "backup_rig.h"
#include "core/utils/file_error.h"
#include "features/backup/restore/restore_journal.h"
#include "features/backup/restore/song_swap.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const PutBackTiming kQuick{3, std::chrono::milliseconds(0)};

struct SwapFolders {
  QTemporaryDir dir;
  QString songs() const { return dir.filePath("songs"); }
  QString incoming() const { return dir.filePath("restore/songs"); }
  QString replaced() const { return dir.filePath("restore/replaced"); }
  QString journal() const { return dir.filePath("restore/unfinished.json"); }
  SongSwap swap() const { return SongSwap(songs(), replaced(), journal(), "marker", kQuick); }
  static QStringList names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  }
};

}  // namespace

class SongSwapTest : public QObject {
  Q_OBJECT
 private slots:
  void newSongsTakeNamesUniqueWithoutCaseAndFoldersStay() {
    SwapFolders f;
    writeAll(f.songs() + "/old.mp3", "old");
    QDir().mkpath(f.songs() + "/album.mp3");  // a folder stays, and its name is taken
    writeAll(f.incoming() + "/a.mp3", "1");
    writeAll(f.incoming() + "/x/A.MP3", "2");
    writeAll(f.incoming() + "/album.mp3", "3");
    SongSwap swap = f.swap();
    QStringList journalled;
    swap.setCheckpoint([&](const QString& step) {
      if (step == "journal movingIn") journalled = RestoreJournal::read(f.journal())->movingIn;
    });
    const auto stored = swap.run({f.incoming() + "/a.mp3", f.incoming() + "/x/A.MP3",
                                  f.incoming() + "/album.mp3", f.incoming() + "/a.mp3"});
    QCOMPARE(stored.value(f.incoming() + "/a.mp3"), QString("/songs/a.mp3"));
    QCOMPARE(stored.value(f.incoming() + "/x/A.MP3"), QString("/songs/A_copy(1).MP3"));
    QCOMPARE(stored.value(f.incoming() + "/album.mp3"), QString("/songs/album_copy(1).mp3"));
    QCOMPARE(journalled, (QStringList{"a.mp3", "A_copy(1).MP3", "album_copy(1).mp3"}));
    QCOMPARE(f.names(f.songs()), (QStringList{"A_copy(1).MP3", "a.mp3", "album.mp3", "album_copy(1).mp3"}));
    QCOMPARE(f.names(f.replaced()), QStringList{"old.mp3"});
    swap.committed();
    QVERIFY(!QFileInfo::exists(f.journal()));
  }

  void aFailedMoveInPutsEverythingBack() {
    SwapFolders f;
    writeAll(f.songs() + "/old.mp3", "old");
    writeAll(f.incoming() + "/new.mp3", "new");
    SongSwap swap = f.swap();
    QVERIFY_THROWS_EXCEPTION(FileError, swap.run({f.incoming() + "/new.mp3", f.incoming() + "/gone.mp3"}));
    QCOMPARE(f.names(f.songs()), QStringList{"old.mp3"});
    QCOMPARE(fileBytes(f.songs() + "/old.mp3"), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(f.journal()));
  }

  // Once the moved-in songs are deleted, the journal no longer names them: a crash while the
  // previous songs go back must not make the recovery delete a previous song of the same name.
  void theUndoForgetsDeletedNamesBeforeSongsGoBack() {
    SwapFolders f;
    writeAll(f.songs() + "/a.mp3", "old a");
    writeAll(f.incoming() + "/a.mp3", "new a");
    SongSwap swap = f.swap();
    swap.run({f.incoming() + "/a.mp3"});
    // Something takes the set-aside song's name while the undo runs: it cannot go back.
    writeAll(f.replaced() + "/b.mp3", "old b");
    writeAll(f.songs() + "/b.mp3", "stranger");
    QVERIFY(!swap.undo());
    QCOMPARE(fileBytes(f.songs() + "/a.mp3"), QByteArray("old a"));
    QCOMPARE(RestoreJournal::read(f.journal())->movingIn, QStringList{});
    QCOMPARE(fileBytes(f.replaced() + "/b.mp3"), QByteArray("old b"));
  }
};

QTEST_GUILESS_MAIN(SongSwapTest)
#include "song_swap_test.moc"
