#include <QtTest>

#include <QMutex>
#include <QSemaphore>
#include "support/run_task.h"

#include "core/prefs/prefs_writer.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "support/fake_clock.h"
#include "support/posted_events.h"

using qlm::PrefsWriter;
using qlm::PrefValue;

namespace {

// A store whose file writes are recorded (as decoded objects) and can be made to fail.
struct RecordingStore {
  QMutex mutex;
  QList<QJsonObject> writes;
  std::atomic<int> failuresLeft{0};
  // While held, a write waits for `release` (a slow disk).
  std::atomic<bool> held{false};
  QSemaphore release;
  std::shared_ptr<qlm::PreferenceStore> store;

  RecordingStore() {
    store =
        std::make_shared<qlm::PreferenceStore>(QStringLiteral("/nonexistent/preferences.json"), QJsonObject(),
                                               [this](const QString& path, const QByteArray& bytes) {
                                                 if (held) release.acquire();
                                                 if (failuresLeft.fetch_sub(1) > 0)
                                                   qlm::FileError::raise("write", path, ENOSPC);
                                                 QMutexLocker lock(&mutex);
                                                 writes.append(QJsonDocument::fromJson(bytes).object());
                                               });
  }
  int count() {
    QMutexLocker lock(&mutex);
    return writes.size();
  }
  QJsonObject last() {
    QMutexLocker lock(&mutex);
    return writes.last();
  }
};

// A writer over a recording store, driven by a fake clock.
struct WriterRig {
  RecordingStore rec;
  std::shared_ptr<qlm::test::FakeClock> clock = std::make_shared<qlm::test::FakeClock>();
  PrefsWriter writer{rec.store, clock};
};

double realIn(const QJsonObject& file, const char* key) {
  return file.value(key).toObject().value("real").toDouble();
}

}  // namespace

class PrefsWriterTest : public QObject {
  Q_OBJECT
 private slots:
  void aBurstIsWrittenOnceWithTheLastValue() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    writer.putDouble("player_volume", 10);
    clock->advance(50);
    writer.putDouble("player_volume", 20);
    clock->advance(50);
    writer.putDouble("player_volume", 30);
    clock->advance(499);
    QCOMPARE(rec.count(), 0);
    clock->advance(1);  // 600 ms after the first change
    QTRY_COMPARE(rec.count(), 1);
    QCOMPARE(realIn(rec.last(), "player_volume"), 30.0);
    QVERIFY(!writer.hasPending());
    QCOMPARE(clock->runningTimers(), 0);
  }

  void aLaterKeyJoinsTheRunningTimer() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    writer.putDouble("player_volume", 50);
    clock->advance(400);
    writer.putDouble("playback_speed", 1.5);
    clock->advance(200);
    QTRY_COMPARE(rec.count(), 1);
    QCOMPARE(realIn(rec.last(), "player_volume"), 50.0);
    QCOMPARE(realIn(rec.last(), "playback_speed"), 1.5);
    QCOMPARE(rec.store->getDouble("playback_speed"), std::optional<double>(1.5));
  }

  void droppedKeysAreNotWritten() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    writer.putString("eq_state_v1", "{\"old\":true}");
    writer.putDouble("player_volume", 70);
    writer.drop("eq_state_v1");
    clock->advance(600);
    QTRY_COMPARE(rec.count(), 1);
    QVERIFY(!rec.last().contains("eq_state_v1"));
    QCOMPARE(realIn(rec.last(), "player_volume"), 70.0);
  }

  void flushWithNothingPendingWritesNothing() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    auto task = writer.flush();
    QVERIFY(task.isReady());
    QCOMPARE(rec.count(), 0);
  }

  void flushWritesAtOnceAndStopsTheTimer() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    writer.putInt("a", 1);
    qlm::test::runTask(writer.flush());
    QCOMPARE(rec.count(), 1);
    QCOMPARE(clock->runningTimers(), 0);
    clock->advance(1000);
    QCOMPARE(rec.count(), 1);
  }

  // The exit flushes the writer and then reads the settings as saved: a write that the timer began
  // just before, still on a slow disk, must have ended by then, and one that failed is made again.
  void aFlushEndsOnlyOnceTheTimersWriteUnderWayHasEnded_data() {
    QTest::addColumn<int>("failures");
    QTest::newRow("the timer's write succeeds") << 0;
    QTest::newRow("the timer's write fails") << 1;
  }
  void aFlushEndsOnlyOnceTheTimersWriteUnderWayHasEnded() {
    QFETCH(int, failures);
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    rec.held = true;
    rec.failuresLeft = failures;
    if (failures > 0)
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^prefs: write the gathered preferences failed"));
    const auto openDisk = [&rec] {
      rec.held = false;
      rec.release.release();
    };
    auto openDiskOnFailure = qScopeGuard(openDisk);  // else the store's end waits for ever
    writer.putDouble("player_volume", 42);
    clock->advance(PrefsWriter::kDelayMs);  // the timer's write starts and waits for the disk
    auto flushing = writer.flush();
    QVERIFY(qlm::test::handlePostedEvents());
    QVERIFY(!flushing.isReady());
    openDiskOnFailure.dismiss();
    openDisk();
    qlm::test::runTask(std::move(flushing));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(realIn(rec.last(), "player_volume"), 42.0);
    QVERIFY(!writer.hasPending());
  }

  void aFailedWriteLosesNoValue() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    writer.putDouble("player_volume", 40);
    writer.putString("last_session_state", "s1");
    writer.putString("eq_state_v1", "e1");
    rec.failuresLeft = 1;
    auto failing = writer.flush();
    // While the failing write runs: a newer session state, and the equalizer dropping its key to
    // write a newer state itself, must both win over the requeue of the failed values.
    writer.putString("last_session_state", "s2");
    writer.drop("eq_state_v1");
    auto direct = rec.store->setString("eq_state_v1", "e2");
    try {
      qlm::test::runTask(std::move(failing));
      QFAIL("expected DiskFull");
    } catch (const qlm::DiskFull&) {
    }
    qlm::test::runTask(std::move(direct));
    QVERIFY(writer.hasPending());
    qlm::test::runTask(writer.flush());
    QCOMPARE(rec.count(), 2);
    const QJsonObject file = rec.last();
    QCOMPARE(realIn(file, "player_volume"), 40.0);
    QCOMPARE(file.value("last_session_state").toObject().value("text").toString(), QString("s2"));
    QCOMPARE(file.value("eq_state_v1").toObject().value("text").toString(), QString("e2"));
  }

  void aFailingTimerFlushKeepsValuesForTheNextFlush() {
    WriterRig rig;
    auto& [rec, clock, writer] = rig;
    rec.failuresLeft = 1;
    writer.putDouble("player_volume", 5);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^prefs: write the gathered preferences failed"));
    clock->advance(600);
    QTRY_VERIFY(writer.hasPending());
    QTRY_COMPARE(rec.failuresLeft.load(), 0);
    qlm::test::runTask(writer.flush());
    QCOMPARE(realIn(rec.last(), "player_volume"), 5.0);
  }

  void destroyingTheWriterHandsPendingValuesToTheStore() {
    RecordingStore rec;
    auto clock = std::make_shared<qlm::test::FakeClock>();
    {
      qlm::ProviderContainer c;
      c.override(qlm::sharedPreferencesProvider, rec.store);
      c.override<qlm::Clock>(qlm::clockProvider, clock);
      c.read(qlm::prefsWriterProvider).putBool("x", true);
    }
    QTRY_COMPARE(rec.count(), 1);
    QCOMPARE(rec.store->getBool("x"), std::optional<bool>(true));
  }

  void theEndOfTheStoreWaitsForTheGatheredWriteUnderWay() {
    // A slow disk: the timer's write is still under way when the program lets the writer and the
    // store go. Their end must leave the last values on disk, and nothing may land afterwards in
    // a folder that has gone meanwhile (a test's data folder).
    QTest::failOnWarning(QRegularExpression("."));
    auto folder = std::make_unique<QTemporaryDir>();
    const QString folderPath = folder->path();
    const QString path = qlm::PreferenceStore::filePathIn(folderPath);
    auto clock = std::make_shared<qlm::test::FakeClock>();
    {
      auto store = std::make_shared<qlm::PreferenceStore>(path, QJsonObject(),
                                                          [](const QString& p, const QByteArray& bytes) {
                                                            QThread::msleep(300);
                                                            qlm::writeFileAtomically(p, bytes);
                                                          });
      PrefsWriter writer(store, clock);
      writer.putDouble("player_volume", 35);
      clock->advance(PrefsWriter::kDelayMs);  // the gathered write starts
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(realIn(QJsonDocument::fromJson(file.readAll()).object(), "player_volume"), 35.0);
    folder.reset();
    QTest::qWait(500);  // nothing may land meanwhile: a write that outlived the store would
    QVERIFY(!QFileInfo::exists(folderPath));
  }
};

QTEST_GUILESS_MAIN(PrefsWriterTest)
#include "prefs_writer_test.moc"
