#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "core/db/track_repository.h"
#include "core/diagnostics/playback_log.h"
#include "core/utils/clock.h"
#include "features/library/scan/duration_prober.h"

#include "support/audio_fixtures.h"
#include "support/fake_clock.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using qlm::DurationProber;
using qlm::Track;

class DurationProberTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(files_.isValid());
    QVERIFY(qlm::test::makeAudioFile(file("one.wav"), 1.5));
    QVERIFY(qlm::test::makeAudioFile(file("two.ogg"), 2.0));
    QFile junk(file("junk.mp3"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2048, '\x01'));
  }

  void init() {
    library_ = std::make_unique<qlm::test::TempLibrary>();
    tracks_ = std::make_unique<qlm::TrackRepository>(*library_->db);
    prober_ =
        std::make_unique<DurationProber>(*tracks_, clock_, [](const QString& stored) { return stored; });
    qlm::PlaybackLog::start(library_->dir.filePath("logs"));
  }
  void cleanup() {
    qlm::test::runTask(prober_->close());
    QTRY_VERIFY(!prober_->isRunning());
    prober_.reset();
    qlm::PlaybackLog::stop();
  }

  void measuresTracksStoredWithoutDurationOnce() {
    add("a", file("one.wav"), 0, 1);
    add("b", file("two.ogg"), 0, 2);
    add("known", file("two.ogg"), 3000, 3);
    add("gone", file("one.wav"), 0, 4, /*missing=*/true);
    QSignalSpy measured(prober_.get(), &DurationProber::durationMeasured);
    prober_->probeMissing();
    prober_->probeMissing();
    QCOMPARE(prober_->currentId(), QString("b"));  // newest first; each id queued once
    QCOMPARE(prober_->pending(), QStringList{"a"});
    QTRY_VERIFY_WITH_TIMEOUT(!prober_->isRunning(), 20000);
    QCOMPARE(measured.size(), 2);
    QVERIFY(qAbs(duration("a") - 1500) < 60);
    QVERIFY(qAbs(duration("b") - 2000) < 60);
    QCOMPARE(duration("known"), 3000);
    QCOMPARE(duration("gone"), 0);
    QCOMPARE(measured.at(0).at(0).toString(), QString("b"));
    QCOMPARE(measured.at(0).at(1).toLongLong(), duration("b"));
    QCOMPARE(logMessages(), (QStringList{"measuring 2 tracks stored as 0:00", "measuring done"}));
  }

  void skipsAFileItCannotOpenAndGoesOn() {
    add("ok", file("one.wav"), 0, 1);
    add("broken", file("junk.mp3"), 0, 2);
    add("absent", file("nowhere.flac"), 0, 3);
    prober_->probeMissing();
    QTRY_VERIFY_WITH_TIMEOUT(!prober_->isRunning(), 30000);
    QCOMPARE(duration("broken"), 0);
    QCOMPARE(duration("absent"), 0);
    QVERIFY(duration("ok") > 1400);
    QCOMPARE(logMessages().last(), QString("measuring done"));
  }

  void skipsTracksDeletedBeforeTheirTurn() {
    add("a", file("one.wav"), 0, 1);
    prober_->probe({"deleted", "a"});
    QTRY_VERIFY_WITH_TIMEOUT(!prober_->isRunning(), 20000);
    QVERIFY(duration("a") > 1400);
  }

  void letGoOfTheCurrentTrackDisposesItsEngineAndGoesOn() {
    add("a", file("one.wav"), 0, 1);
    add("b", file("two.ogg"), 0, 2);
    prober_->probe({"a", "b"});
    QCOMPARE(prober_->currentId(), QString("a"));
    qlm::test::runTask(prober_->letGo(QSet<QString>{"a"}));
    QTRY_VERIFY_WITH_TIMEOUT(!prober_->isRunning(), 20000);
    QCOMPARE(duration("a"), 0);
    QVERIFY(duration("b") > 1900);
  }

  void letGoOfOtherIdsOnlyDropsThemFromTheQueue() {
    add("a", file("one.wav"), 0, 1);
    add("b", file("two.ogg"), 0, 2);
    prober_->probe({"a", "b"});
    qlm::test::runTask(prober_->letGo(QSet<QString>{"b"}));
    QCOMPARE(prober_->currentId(), QString("a"));
    QTRY_VERIFY_WITH_TIMEOUT(!prober_->isRunning(), 20000);
    QVERIFY(duration("a") > 1400);
    QCOMPARE(duration("b"), 0);
  }

  void aTrackWithoutADurationWithinTheLimitKeepsZeroAndTheRunGoesOn() {
    // A pipe that nobody writes yet: the engine waits on it and reports no length.
    const QString pipe = library_->dir.filePath("silent.wav");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    qlm::test::FakeClock fakeClock;
    DurationProber prober(*tracks_, fakeClock, [](const QString& stored) { return stored; });
    add("waiting", pipe, 0, 1);
    add("a", file("one.wav"), 0, 2);
    prober.probe({"waiting", "a"});
    QTRY_COMPARE(fakeClock.runningTimers(), 1);  // the limit runs once the file is being opened
    QCOMPARE(prober.currentId(), QString("waiting"));
    fakeClock.advance(10000);
    QTRY_VERIFY(prober.currentId().isEmpty());  // the limit ended it; the pipe is still silent
    // A reader that waits on the pipe must see its end before its engine can be disposed. Opening
    // without blocking succeeds only once the engine reads; until then nothing waits on it. Once
    // released it stays released: the wait asks again after its last look, and by then the reader
    // may have gone while the prober has not yet ended.
    bool released = false;
    const auto releasePipe = [&] {
      if (released) return true;
      const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      released = writer >= 0;
      return released;
    };
    QTRY_VERIFY_WITH_TIMEOUT(releasePipe() || !prober.isRunning(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!prober.isRunning(), 20000);
    QCOMPARE(duration("waiting"), 0);
    QVERIFY(duration("a") > 1400);
    qlm::test::runTask(prober.close());
  }

  void aProberDestroyedWhileMeasuringLeavesItsWorkAlone() {
    add("a", file("one.wav"), 0, 1);
    prober_->probeMissing();
    QCOMPARE(prober_->currentId(), QString("a"));
    // Gone without a close: its engine's pending replies fail on a later turn, and the measuring
    // must then end without touching the prober (AddressSanitizer sees any access).
    prober_.reset();
    QTest::qWait(300);  // nothing may happen meanwhile
    QCOMPARE(duration("a"), 0);
    prober_ =
        std::make_unique<DurationProber>(*tracks_, clock_, [](const QString& stored) { return stored; });
  }

  void afterCloseNothingIsQueued() {
    add("a", file("one.wav"), 0, 1);
    qlm::test::runTask(prober_->close());
    prober_->probe({"a"});
    prober_->probeMissing();
    QVERIFY(prober_->pending().isEmpty());
    QVERIFY(!prober_->isRunning());
  }

 private:
  QString file(const QString& name) const { return files_.filePath(name); }
  void add(const QString& id, const QString& path, qint64 durationMs, qint64 addedAt, bool missing = false) {
    Track t = qlm::test::givenTrack(id, id, addedAt);
    t.filePath = path;
    t.durationMs = durationMs;
    t.isMissing = missing;
    qlm::test::addTrack(*library_->db, t);
  }
  qint64 duration(const QString& id) const { return tracks_->byId(id).value().durationMs; }
  QStringList logMessages() const {
    QFile f(library_->dir.filePath("logs/player.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
      if (line.contains("  measuring")) out << line.section("  ", 1);
    return out;
  }

  QTemporaryDir files_;
  qlm::SystemClock clock_;
  std::unique_ptr<qlm::test::TempLibrary> library_;
  std::unique_ptr<qlm::TrackRepository> tracks_;
  std::unique_ptr<DurationProber> prober_;
};

QTEST_GUILESS_MAIN(DurationProberTest)
#include "duration_prober_test.moc"
