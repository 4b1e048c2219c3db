/*
 * Drives the static PlaybackLog with a clock moved by hand and reads back the player.log it
 * writes. start sets the folder and the clock, note and noteEngine add lines, and stop writes out
 * repeats that are still held back. The player's own lines and the engine's lines each have their
 * own limit per clock minute. The log is one state shared by all tests, so each test gets a new
 * folder and ends with stop.
 */
#include <QtTest>

#include "core/diagnostics/playback_log.h"

using namespace std::chrono;
using qlm::PlaybackLog;

namespace {

// The clock lambdas read this at each call, so a test moves time by changing it, even after start.
system_clock::time_point fakeNow;

// A file that is missing or cannot be opened gives no lines. The empty piece after the last
// newline is dropped, so the size is the number of lines written.
QStringList logLines(const QString& dir) {
  QFile f(QDir(dir).filePath("player.log"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Cuts off the timestamp at the first double space; later double spaces stay in the message.
QStringList messages(const QString& dir) {
  QStringList out;
  for (const QString& line : logLines(dir)) out << line.section(QStringLiteral("  "), 1);
  return out;
}

void writeBytes(const QString& path, qint64 size, char fill) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QByteArray(size, fill));
}

}  // namespace

class PlaybackLogTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    // 12:00:00 on some day, on a whole minute.
    fakeNow = system_clock::time_point(minutes(29'000'000));
  }
  // Also runs after a failed test, so a log left open cannot carry over into the next one.
  void cleanup() { PlaybackLog::stop(); }

  void noteBeforeStartWritesNothing() {
    // The log is off until start, and a line noted before that is dropped, not kept for later.
    PlaybackLog::note("nobody hears this");
    PlaybackLog::start(tmp_->path(), [] { return fakeNow; });
    PlaybackLog::note("first");
    QCOMPARE(messages(tmp_->path()), QStringList{"first"});
  }

  void aFileNameCannotStartALineOfItsOwn() {
    PlaybackLog::start(tmp_->path(), [] { return fakeNow; });
    // The newline has to come out as a backslash and an n; otherwise the rest of the name would
    // pass for a stamped line of its own.
    PlaybackLog::note("next a.mp3\n2001-01-01T00:00:00.000  paused");
    const QStringList lines = logLines(tmp_->path());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith("  next a.mp3\\n2001-01-01T00:00:00.000  paused"), qPrintable(lines[0]));
  }

  void failedStartLeavesTheLogOff() {
    // A plain file stands where a parent folder is needed, so the log folder cannot be created.
    const QString blocker = tmp_->filePath("not-a-folder");
    writeBytes(blocker, 1, 'x');
    PlaybackLog::start(blocker + "/logs");
    PlaybackLog::note("lost");  // must not throw or write anywhere
    QVERIFY(!QFile::exists(blocker + "/logs/player.log"));
  }

  void createsMissingFolders() {
    const QString logs = tmp_->filePath("a/b/logs");
    PlaybackLog::start(logs);
    PlaybackLog::note("hello");
    QCOMPARE(messages(logs), QStringList{"hello"});
  }

  void rotatesOnlyAboveOneMebibyte_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rotated");
    QTest::newRow("exactly 1 MiB stays") << qint64(1048576) << false;
    QTest::newRow("one byte more rotates") << qint64(1048577) << true;
  }
  void rotatesOnlyAboveOneMebibyte() {
    QFETCH(qint64, size);
    QFETCH(bool, rotated);
    const QDir d(tmp_->path());
    writeBytes(d.filePath("player.log"), size, 'n');
    // Ten bytes of another size than the log, so the size tells whether the old log was replaced.
    writeBytes(d.filePath("player.old.log"), 10, 'o');
    PlaybackLog::start(tmp_->path());
    QCOMPARE(QFileInfo(d.filePath("player.old.log")).size(), rotated ? size : qint64(10));
    // start moves the big file away but creates no new one in its place while nothing has been
    // noted.
    QCOMPARE(QFile::exists(d.filePath("player.log")), !rotated);
  }

  void limitsLinesPerClockMinute() {
    PlaybackLog::start(tmp_->path(), [] { return fakeNow; });
    // 130 notes at 100 ms take 13 seconds, all within one clock minute.
    for (int i = 0; i < 130; ++i) {
      fakeNow += milliseconds(100);
      PlaybackLog::note(QString::number(i));
    }
    QStringList got = messages(tmp_->path());
    // 120 lines plus a single notice that stands for the last ten notes.
    QCOMPARE(got.size(), 121);
    QCOMPARE(got[119], QStringLiteral("119"));
    QCOMPARE(got[120], QStringLiteral("(more lines this minute left out)"));
    // Rounds up to the start of the next clock minute, where the count begins anew.
    fakeNow = time_point_cast<system_clock::duration>(ceil<minutes>(fakeNow));
    PlaybackLog::note("next minute");
    QCOMPARE(messages(tmp_->path()).last(), QStringLiteral("next minute"));
  }

  void limitRestartsAtTheClockMinuteNotSixtySecondsLater() {
    fakeNow += seconds(50);  // 12:00:50
    PlaybackLog::start(tmp_->path(), [] { return fakeNow; });
    for (int i = 0; i < 120; ++i) {
      fakeNow += milliseconds(150);  // 60 notes before 12:01:00, 60 after
      PlaybackLog::note("line");
    }
    const QStringList got = messages(tmp_->path());
    QCOMPARE(got.size(), 120);
    QVERIFY(!got.contains("(more lines this minute left out)"));
  }

  // A damaged file: libmpv writes the same two errors for every frame, 100 lines in 20 ms, then
  // many other lines; the player's own lines that follow are all written, and the repeats are
  // told in one line each, before anything that came after them.
  void aBurstOfEngineLinesLeavesOutNoneOfThePlayersOwn() {
    PlaybackLog::start(tmp_->path(), [] { return fakeNow; });
    PlaybackLog::note("open damaged.flac");
    const QString residual = "engine 1 mpv error [ffmpeg/audio] flac: invalid residual";
    const QString frame = "engine 1 mpv error [ffmpeg/audio] flac: decode_frame() failed";
    for (int i = 0; i < 100; ++i) {
      fakeNow += microseconds(200);
      // The two texts take turns, so repeats have to be folded even with another line in between.
      // Each comes 50 times: written once, then held back 49 times.
      PlaybackLog::noteEngine(i % 2 ? frame : residual);
    }
    for (int i = 0; i < 200; ++i) {
      fakeNow += microseconds(200);
      PlaybackLog::noteEngine(QString("engine 1 mpv warn [cplayer] warning %1").arg(i));
    }
    QStringList own{"the file failed; stopped", "open next.flac"};
    // Two lines, these linesPerMinute - 3 and the opening line fill the player's own limit
    // exactly. One engine line charged to that limit would push out the last of them.
    for (int i = 0; i < PlaybackLog::linesPerMinute - 3; ++i) own << QString("playing %1").arg(i);
    for (const QString& line : own) PlaybackLog::note(line);

    const QStringList got = messages(tmp_->path());
    // The held counts are written when the first warning arrives, so they stand before it.
    QStringList expected{"open damaged.flac", residual, frame, residual + " ... repeated 49 times",
                         frame + " ... repeated 49 times"};
    // The two errors and their two repeat lines have used four of the engine's lines, and the
    // warnings get what is left.
    for (int i = 0; i < PlaybackLog::engineLinesPerMinute - 4; ++i)
      expected << QString("engine 1 mpv warn [cplayer] warning %1").arg(i);
    expected << "(more engine lines this minute left out)";
    QCOMPARE(got, expected + own);
  }

  void anEngineLineRepeatedOnceIsWrittenAgainAndHeldCountsAreWrittenAtTheEnd() {
    PlaybackLog::start(tmp_->path(), [] { return fakeNow; });
    PlaybackLog::noteEngine("engine 1 mpv warn [ao] underrun");
    PlaybackLog::noteEngine("engine 1 mpv warn [ao] underrun");
    // A line of the player's own first writes out the held repeat, which keeps the order true. A
    // single repeat appears as the line itself, not as a count.
    PlaybackLog::note("paused");
    // The text is still remembered after the pause, so these three are all held and none is
    // written in full.
    PlaybackLog::noteEngine("engine 1 mpv warn [ao] underrun");
    PlaybackLog::noteEngine("engine 1 mpv warn [ao] underrun");
    PlaybackLog::noteEngine("engine 1 mpv warn [ao] underrun");
    // Nothing follows that would bring out the held count, so stop has to write it.
    PlaybackLog::stop();
    QCOMPARE(messages(tmp_->path()),
             (QStringList{"engine 1 mpv warn [ao] underrun", "engine 1 mpv warn [ao] underrun", "paused",
                          "engine 1 mpv warn [ao] underrun ... repeated 3 times"}));
  }

  void linesCarryLocalTimeWithMillisecondsAndMicrosecondsWhenSet() {
    // The odd 456 microseconds call for six digits; the 7 ms further down fit in three.
    const auto at = system_clock::time_point(seconds(1700000000)) + microseconds(123456);
    const QString stamp = PlaybackLog::timestamp(at);
    QVERIFY2(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.123456$").match(stamp).hasMatch(),
        qPrintable(stamp));
    const QString whole =
        PlaybackLog::timestamp(system_clock::time_point(seconds(1700000000)) + milliseconds(7));
    QVERIFY2(whole.endsWith(".007"), qPrintable(whole));
    // Ten characters of date, the T, eight of time, the point and three digits.
    QCOMPARE(whole.size(), 23);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(1700000000);
    // Compared with Qt's local time, so the test holds in whatever time zone it runs.
    QVERIFY(whole.startsWith(local.toString("yyyy-MM-ddTHH:mm:ss")));

    PlaybackLog::start(tmp_->path(), [at] { return at; });
    PlaybackLog::note("open song.mp3");
    QCOMPARE(logLines(tmp_->path()), QStringList{stamp + "  open song.mp3"});
  }

  void startLineNamesVersionAndLinux() {
    const QString line = PlaybackLog::startLine();
    // Pins the version text, so this has to change together with the app's version.
    QVERIFY2(line.startsWith("app 1.0.3+4 started on linux "), qPrintable(line));
    QVERIFY(line.size() > QString("app 1.0.3+4 started on linux ").size());
  }

 private:
  std::unique_ptr<QTemporaryDir> tmp_;
};

QTEST_GUILESS_MAIN(PlaybackLogTest)
#include "playback_log_test.moc"
