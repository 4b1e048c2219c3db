/*
 * Runs the undo of a song swap on real files in temporary folders. Each test lays out a songs
 * folder and mostly a replaced folder, calls putBack with the names that were moving in, then
 * reads both folders again. A true result means that nothing was left undone, while a single song
 * or folder that could not be handled makes it false, although the other songs still go back. The
 * last test counts the tries of the retry helper by itself.
 */
#include <QtTest>

#include "features/backup/restore/song_put_back.h"

namespace {

// Three tries with no wait between them, so the tests that fail on purpose cost no time.
const qlm::PutBackTiming kQuick{3, std::chrono::milliseconds(0)};

// A song folder and a "replaced" folder as an interrupted song swap leaves them.
struct Folders {
  QTemporaryDir dir;
  QString songs() const { return dir.filePath("songs"); }
  QString replaced() const { return dir.filePath("restore/replaced"); }

  void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  // Hidden entries are listed too, so a leftover dot file would show. A folder that does not exist
  // gives an empty list, just as an empty one does.
  static QStringList names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  bool putBack(const QStringList& movingIn) {
    return qlm::putBack(songs(), replaced(), movingIn, {}, kQuick);
  }
};

}  // namespace

class SongPutBackTest : public QObject {
  Q_OBJECT
 private slots:
  void deletesTheMovedInSongsAndBringsThePreviousOnesBack() {
    Folders f;
    f.put(f.songs() + "/new.mp3", "new");
    f.put(f.songs() + "/other new.flac", "new");
    f.put(f.replaced() + "/old.mp3", "old");
    f.put(f.replaced() + "/Old.MP3", "another old");  // names are case-sensitive
    // The third name has no file in the songs folder: a song that never arrived counts as deleted
    // and does not turn the result false.
    QVERIFY(f.putBack({"new.mp3", "other new.flac", "never arrived.mp3"}));
    QCOMPARE(Folders::names(f.songs()), (QStringList{"Old.MP3", "old.mp3"}));
    QCOMPARE(Folders::read(f.songs() + "/old.mp3"), QByteArray("old"));
    QVERIFY(Folders::names(f.replaced()).isEmpty());
  }

  void aSetAsideSongWhoseNameIsTakenStaysAside() {
    Folders f;
    f.put(f.songs() + "/taken.mp3", "someone else");
    f.put(f.replaced() + "/taken.mp3", "previous");
    f.put(f.replaced() + "/free.mp3", "previous free");
    // QtTest fails the test if this warning never comes, so the message is checked as well as
    // silenced.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not put \"?taken.mp3\"? back"));
    QVERIFY(!f.putBack({}));
    QCOMPARE(Folders::read(f.songs() + "/taken.mp3"), QByteArray("someone else"));
    QCOMPARE(Folders::read(f.replaced() + "/taken.mp3"), QByteArray("previous"));
    QCOMPARE(Folders::read(f.songs() + "/free.mp3"), QByteArray("previous free"));
  }

  void foldersAreNeitherDeletedNorMoved() {
    Folders f;
    QDir().mkpath(f.songs() + "/album");
    QDir().mkpath(f.replaced() + "/aside");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not delete"));
    QVERIFY(!f.putBack({"album"}));  // a folder under a moved-in name cannot be deleted as a song
    QVERIFY(QFileInfo(f.songs() + "/album").isDir());
    QVERIFY(QFileInfo(f.replaced() + "/aside").isDir());
    QVERIFY(!QFileInfo::exists(f.songs() + "/aside"));
  }

  void withoutAReplacedFolderOnlyTheDeletesCount() {
    Folders f;
    f.put(f.songs() + "/new.mp3", "new");
    QVERIFY(f.putBack({"new.mp3"}));
    QVERIFY(Folders::names(f.songs()).isEmpty());
  }

  void retriedGivesUpAfterThreeTries() {
    int runs = 0;
    // The condition can never hold, as runs only grows from 0, so the tries run out.
    QVERIFY(!qlm::retried([&] { return ++runs < 0; }, kQuick));
    QCOMPARE(runs, 3);
    runs = 0;
    QVERIFY(qlm::retried([&] { return ++runs == 2; }, kQuick));
    QCOMPARE(runs, 2);
  }
};

QTEST_GUILESS_MAIN(SongPutBackTest)
#include "song_put_back_test.moc"
