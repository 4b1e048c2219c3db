#include <pthread.h>
#include <signal.h>

#include <QtTest>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <future>
#include <thread>

#include "host/hang_log.h"
#include "host/hang_watchdog.h"
#include "host/thread_stacks.h"

namespace {

// The real rule at a smaller scale: checks every 20 ms, a hang after 300 ms, reports after 100 ms,
// dumps wait 200 ms for the threads.
const qlm::host::WatchdogTiming kFast{20, 300, 100, 200};

void blockTheUiThread(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

QStringList logLines(const QString& folder) {
  QFile log(folder + "/hang.log");
  if (!log.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& line : log.readAll().split('\n')) {
    // "2024-05-01T10:11:12  message": the message alone.
    if (!line.isEmpty()) lines.append(QString::fromUtf8(line.mid(21)));
  }
  return lines;
}

QStringList dumps(const QString& folder) {
  return QDir(folder).entryList({"*.dmp"}, QDir::Files, QDir::Name);
}

// Waits for `done` without handling any event, as a hung UI thread does. Another thread looks
// for `done`: this one only sleeps, so a dump finds it in the C library's sleep.
bool waitWhileHung(const std::function<bool()>& done, int timeoutMs = 10000) {
  std::future<bool> seen = std::async(std::launch::async, [&] {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > timeoutMs) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  });
  while (seen.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) blockTheUiThread(5);
  return seen.get();
}

// "saving" and "saved": a dump has been written.
bool dumpLogged(const QString& folder) { return logLines(folder).size() >= 2; }

// A time the test moves; shared, because the watchdog's thread may outlive the test's scope.
struct TestClock {
  std::shared_ptr<std::atomic<std::uint64_t>> now = std::make_shared<std::atomic<std::uint64_t>>(0);
  qlm::host::MonotonicClock clock() const {
    return [now = now] { return now->load(); };
  }
};

// Threads named "silent" that block every signal, as many libraries' threads do: they never
// answer a dump's question.
class SilentThreads {
 public:
  explicit SilentThreads(int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        pthread_setname_np(pthread_self(), "silent");
        ++ready_;
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      });
    }
    while (ready_ < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SilentThreads() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::vector<std::thread> threads_;
  std::atomic<int> ready_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace

class HangWatchdogTest : public QObject {
  Q_OBJECT
 private slots:
  void aLongBlockGivesOneDumpAndTheRecovery() {
    QTemporaryDir logs;
    const TestClock time;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, kFast, time.clock());
    watchdog.start();
    time.now->store(400);  // the window, which answered at the start, has not since
    QVERIFY(waitWhileHung([&] { return dumpLogged(logs.path()); }));
    time.now->store(1300);
    QTRY_COMPARE(logLines(logs.path()).size(), 3);  // it answers again
    watchdog.stop();

    const QStringList lines = logLines(logs.path());
    QCOMPARE(lines.size(), 3);
    QVERIFY2(QRegularExpression("^the window has not answered for 0 s; saving hang-\\d{8}-\\d{6}\\.dmp$")
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines.join('\n')));
    QVERIFY(lines[1].startsWith("saved hang-"));
    QCOMPARE(lines[2], QString("the window answers again, after 1 s"));
    QCOMPARE(dumps(logs.path()).size(), 1);
  }

  // The dump keeps the watchdog away while the window answers again; the recovery line still
  // counts from the last answer before the hang to the first one after it, not to a later one.
  void theRecoveryCountsToTheFirstAnswerAfterTheHang() {
    QTemporaryDir logs;
    const SilentThreads silent(3);
    const TestClock time;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, {20, 10000, 2000, 200}, time.clock());
    watchdog.start();  // the window answers at 0 s, then no more: a ping waits

    time.now->store(12000);
    QVERIFY(waitWhileHung([&] { return !logLines(logs.path()).isEmpty(); }));
    time.now->store(15000);
    QCoreApplication::processEvents();  // answers the ping that waited, at 15 s
    time.now->store(40000);             // and every ping after it, much later
    QTRY_VERIFY(logLines(logs.path()).size() >= 3);
    watchdog.stop();

    const QStringList lines = logLines(logs.path());
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith("the window has not answered for 12 s; saving hang-"), qPrintable(lines[0]));
    QVERIFY(lines[1].startsWith("saved hang-"));
    QCOMPARE(lines[2], QString("the window answers again, after 15 s"));
  }

  // Threads that never answer share one deadline: the dump is done once it passes, listing them
  // without frames and the others with theirs.
  void silentThreadsShareOneDeadline() {
    QVERIFY(qlm::host::installThreadStackHandler());
    const int silentCount = 4;
    const SilentThreads silent(silentCount);
    const TestClock time;
    std::future<std::string> dump = std::async(
        std::launch::async, [clock = time.clock()] { return qlm::host::threadStacksText(clock, 1000); });
    // The clock runs 50 ms per look; waiting a deadline per silent thread would take 4000 ms.
    while (dump.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) *time.now += 50;
    QVERIFY2(time.now->load() < silentCount * 1000, qPrintable(QString::number(time.now->load())));

    const QString text = QString::fromStdString(dump.get());
    QCOMPARE(text.count("\"silent\" (did not answer)"), silentCount);
    const qsizetype mainThread = text.indexOf(QString("thread %1 ").arg(QCoreApplication::applicationPid()));
    QVERIFY(mainThread >= 0);
    const QString mainStack = text.mid(mainThread, text.indexOf("\nthread ", mainThread + 1) - mainThread);
    QVERIFY2(mainStack.contains("  #0  "), qPrintable(mainStack));
  }

  void aShortBlockGivesNoDumpAndVerboseReportsTheWait() {
    QTemporaryDir logs;
    const TestClock time;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), true, kFast, time.clock());
    watchdog.start();
    time.now->store(250);  // no answer for longer than a report takes, and shorter than a hang
    // "watching", then the reports of three checks that saw the silence (or a dump, wrongly).
    QVERIFY(
        waitWhileHung([&] { return logLines(logs.path()).size() >= 4 || !dumps(logs.path()).isEmpty(); }));
    watchdog.stop();

    const QStringList lines = logLines(logs.path());
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QString("watching"));
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
    for (const QString& line : lines.mid(1))
      QVERIFY2(QRegularExpression("^no pong for \\d+ ms$").match(line).hasMatch(), qPrintable(line));
    QVERIFY(dumps(logs.path()).isEmpty());
  }

  void aDumpHoldsEveryThreadsStackAndNothingElse() {
    QTemporaryDir logs;
    std::atomic<bool> stopWorker{false};
    std::thread worker([&] {
      while (!stopWorker) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    {
      const TestClock time;
      // The stacks are read: every thread gets time to answer, however busy the machine is.
      const qlm::host::WatchdogTiming patient{kFast.checkIntervalMs, kFast.hangAfterMs, kFast.reportAfterMs,
                                              5000};
      qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, patient, time.clock());
      watchdog.start();
      // A secret on the blocked thread's stack must not reach the dump.
      volatile char secret[] = "token-3f9a1c-must-not-leak";
      time.now->store(400);
      QVERIFY(waitWhileHung([&] { return dumpLogged(logs.path()); }));
      QVERIFY(secret[0] == 't');
    }
    stopWorker = true;
    worker.join();

    const QStringList files = dumps(logs.path());
    QCOMPARE(files.size(), 1);
    QFile dump(logs.filePath(files.first()));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    QVERIFY(!text.contains("token-3f9a1c"));
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.first().startsWith("Quilmera hang dump: the stacks of the "));
    const QRegularExpression threadLine(R"(^thread \d+ ".*"( \(.*\))?$)");
    const QRegularExpression frameLine(R"(^  #\d+  (\S+\+0x[0-9a-f]+(  .+\+0x[0-9a-f]+)?|0x[0-9a-f]+)$)");
    int threads = 0;
    for (const QString& line : lines.mid(1)) {
      if (threadLine.match(line).hasMatch()) {
        ++threads;
      } else {
        QVERIFY2(frameLine.match(line).hasMatch(), qPrintable(line));
      }
    }
    QVERIFY(threads >= 3);  // this thread, the worker and the watchdog
    // The blocked UI thread answered with its own frames, through the signal down into this test.
    // Where it was stopped is not asserted: mostly asleep in the C library, but now and then
    // between two sleeps.
    const qsizetype mainThread = text.indexOf(QString("thread %1 ").arg(QCoreApplication::applicationPid()));
    QVERIFY(mainThread >= 0);
    const QString mainStack = text.mid(mainThread, text.indexOf("\nthread ", mainThread + 1) - mainThread);
    const QString ownFrame = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + "+0x";
    QVERIFY2(mainStack.contains(ownFrame) && !mainStack.contains("did not answer"), qPrintable(mainStack));
  }

  void aNewHangKeepsFiveDumps() {
    QTemporaryDir logs;
    const QStringList old{"hang-20200101-000001.dmp", "hang-20200101-000002.dmp", "hang-20200101-000003.dmp",
                          "hang-20200101-000004.dmp", "hang-20200101-000005.dmp", "other.dmp"};
    for (const QString& name : old) {
      QFile file(logs.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFile(logs.filePath("keep.txt")).open(QIODevice::WriteOnly);
    const TestClock time;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, kFast, time.clock());
    watchdog.start();
    time.now->store(400);
    QVERIFY(waitWhileHung([&] { return dumpLogged(logs.path()); }));
    watchdog.stop();

    const QStringList left = dumps(logs.path());
    QCOMPARE(left.size(), 5);
    QVERIFY(!left.contains("hang-20200101-000001.dmp") && !left.contains("hang-20200101-000002.dmp"));
    QVERIFY(left.contains("other.dmp"));
    QVERIFY(QFile::exists(logs.filePath("keep.txt")));
  }

  // On the real clock, so that a check under way as the watchdog stops reads the time of the stop.
  // Verbose, it logs that it watches, and reports a silence of 250 ms (which the window, answering
  // until the stop, never keeps).
  void aStoppedWatchdogSeesNoHang() {
    QTemporaryDir logs;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), true, {20, 300, 250, 200});
    watchdog.start();
    QTRY_COMPARE(logLines(logs.path()), QStringList{"watching"});  // its thread runs
    watchdog.stop();
    blockTheUiThread(500);  // nothing may be logged while the window answers nothing for 500 ms
    QCOMPARE(logLines(logs.path()), QStringList{"watching"});
    QVERIFY(dumps(logs.path()).isEmpty());
  }

  void theLogFolderFollowsTheApplicationsFolders_data() {
    QTest::addColumn<QByteArray>("appData");
    QTest::addColumn<QByteArray>("localAppData");
    QTest::addColumn<QByteArray>("xdgDataHome");
    QTest::addColumn<QString>("folder");
    const QString tail = "/com.tessaran/Quilmera/logs";
    QTest::newRow("both set: the local one")
        << QByteArray("/r") << QByteArray("/l") << QByteArray("/x") << "/l" + tail;
    QTest::newRow("roaming only") << QByteArray("/r") << QByteArray() << QByteArray("/x") << "/r" + tail;
    QTest::newRow("local only: the data home")
        << QByteArray() << QByteArray("/l") << QByteArray("/x") << "/x" + tail;
    QTest::newRow("nothing: home") << QByteArray() << QByteArray() << QByteArray()
                                   << "/home/u/.local/share" + tail;
    QTest::newRow("relative data home is ignored")
        << QByteArray() << QByteArray() << QByteArray("rel") << "/home/u/.local/share" + tail;
    QTest::newRow("too long") << QByteArray("/r") << QByteArray("/" + QByteArray(5000, 'a')) << QByteArray()
                              << QString();
  }
  void theLogFolderFollowsTheApplicationsFolders() {
    QFETCH(QByteArray, appData);
    QFETCH(QByteArray, localAppData);
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QString, folder);
    const auto cstr = [](const QByteArray& b) { return b.isEmpty() ? nullptr : b.constData(); };
    const std::optional<std::string> found =
        qlm::host::hostLogDirectoryFor(cstr(appData), cstr(localAppData), cstr(xdgDataHome), "/home/u");
    QCOMPARE(found ? QString::fromStdString(*found) : QString(), folder);
  }
};

QTEST_GUILESS_MAIN(HangWatchdogTest)
#include "hang_watchdog_test.moc"
