// One libmpv engine with no sound device, untimed: how it follows libmpv's own moves along its
// playlist.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/audio/engine_options.h"
#include "core/audio/lib/mpv_engine.h"
#include "support/run_task.h"
#include "support/tone_files.h"

using qlm::test::runTask;

namespace {

// The names of this process's threads.
QStringList threadNames() {
  QStringList names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll().trimmed());
  }
  return names;
}

}  // namespace

class MpvEngineTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString first, second;

  // An engine whose first file has played out, with nothing after it in libmpv's playlist.
  std::unique_ptr<qlm::MpvEngine> engineAtTheEndOfTheFirst() {
    auto engine = std::make_unique<qlm::MpvEngine>(
        qlm::playbackEngineOptions("null") +
        qlm::EngineOptions{{"ao-null-untimed", "yes"}, {"gapless-audio", "yes"}});
    QSignalSpy ended(engine.get(), &qlm::MpvEngine::endReached);
    runTask(engine->command({"loadfile", first}));
    runTask(engine->setPaused(false));
    if (!QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000)) return nullptr;
    return engine;
  }

 private slots:
  void initTestCase() {
    first = qlm::test::makeTone(dir.path(), "first.wav", 0.3);
    second = qlm::test::makeTone(dir.path(), "second.wav", 0.3, 660);
  }

  // On a slow machine a short file can play out before libmpv takes the entry handed after it:
  // libmpv pauses at the end, and once the entry comes it goes on to it still paused. Nobody asked
  // for that pause, so the next file plays.
  void aFileHandedAfterTheLastOnePlayedOutPlaysOn() {
    auto engine = engineAtTheEndOfTheFirst();
    QVERIFY(engine);
    QVERIFY(!engine->isPlaying());
    QSignalSpy ended(engine.get(), &qlm::MpvEngine::endReached);
    QSignalSpy advanced(engine.get(), &qlm::MpvEngine::advancedTo);
    engine->commandLater({"loadfile", second, "append"});
    QTRY_COMPARE_WITH_TIMEOUT(advanced.size(), 1, 10000);
    QCOMPARE(advanced.first().first().toString(), second);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    runTask(engine->shutdown());
  }

  // libmpv's scripts would each run on a thread of their own and be asked about every file opened;
  // by the time a file has played out they would have started.
  void anEngineRunsNoScripts() {
    auto engine = engineAtTheEndOfTheFirst();
    QVERIFY(engine);
    const QStringList scripts = threadNames().filter(QStringLiteral("mpv/lua"));
    QVERIFY2(scripts.isEmpty(), qPrintable(scripts.join(", ")));
    runTask(engine->shutdown());
  }

  // A pause asked for holds across libmpv's move to the next entry.
  void aPauseAskedForHoldsWhenTheNextEntryComes() {
    auto engine = engineAtTheEndOfTheFirst();
    QVERIFY(engine);
    QSignalSpy advanced(engine.get(), &qlm::MpvEngine::advancedTo);
    runTask(engine->setPaused(true));
    engine->commandLater({"loadfile", second, "append"});
    QTRY_COMPARE_WITH_TIMEOUT(advanced.size(), 1, 10000);
    runTask(engine->setProperty("speed", "1"));  // answered after whatever the move sent libmpv
    QCOMPARE(engine->propertyText("pause"), QString("yes"));
    runTask(engine->shutdown());
  }
};

QTEST_GUILESS_MAIN(MpvEngineTest)
#include "mpv_engine_test.moc"
