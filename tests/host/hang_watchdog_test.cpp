#include <QtTest>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <thread>

#include "host/hang_log.h"
#include "host/hang_watchdog.h"

namespace {

// The real rule at a smaller scale: checks every 20 ms, a hang after 300 ms, reports after 100 ms.
const qlm::host::WatchdogTiming kFast{20, 300, 100};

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

}  // namespace

class HangWatchdogTest : public QObject {
  Q_OBJECT
 private slots:
  void aLongBlockGivesOneDumpAndTheRecovery() {
    QTemporaryDir logs;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, kFast);
    watchdog.start();
    QTest::qWait(100);
    blockTheUiThread(1300);
    QTest::qWait(200);  // answers again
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

  void aShortBlockGivesNoDumpAndVerboseReportsTheWait() {
    QTemporaryDir logs;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), true, kFast);
    watchdog.start();
    QTest::qWait(60);
    blockTheUiThread(250);
    QTest::qWait(100);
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
      qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, kFast);
      watchdog.start();
      QTest::qWait(60);
      // A secret on the blocked thread's stack must not reach the dump.
      volatile char secret[] = "token-3f9a1c-must-not-leak";
      blockTheUiThread(700);
      QVERIFY(secret[0] == 't');
      QTest::qWait(100);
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
    // The blocked UI thread answered with its frames: it sleeps in the C library.
    const qsizetype mainThread = text.indexOf(QString("thread %1 ").arg(QCoreApplication::applicationPid()));
    QVERIFY(mainThread >= 0);
    const QString mainStack = text.mid(mainThread, text.indexOf("\nthread ", mainThread + 1) - mainThread);
    QVERIFY2(mainStack.contains("nanosleep"), qPrintable(mainStack));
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
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, kFast);
    watchdog.start();
    QTest::qWait(60);
    blockTheUiThread(600);
    QTest::qWait(100);
    watchdog.stop();

    const QStringList left = dumps(logs.path());
    QCOMPARE(left.size(), 5);
    QVERIFY(!left.contains("hang-20200101-000001.dmp") && !left.contains("hang-20200101-000002.dmp"));
    QVERIFY(left.contains("other.dmp"));
    QVERIFY(QFile::exists(logs.filePath("keep.txt")));
  }

  void aStoppedWatchdogSeesNoHang() {
    QTemporaryDir logs;
    qlm::host::HangWatchdog watchdog(logs.path().toStdString(), false, kFast);
    watchdog.start();
    QTest::qWait(60);
    watchdog.stop();
    blockTheUiThread(500);
    QTest::qWait(60);
    QVERIFY(logLines(logs.path()).isEmpty());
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
