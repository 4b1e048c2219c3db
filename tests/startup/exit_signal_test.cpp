// The real program asked by the system to exit (SIGTERM) while it shows that it could not start:
// it exits as its Close button does, with code 0.

#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

class ExitSignalTest : public QObject {
  Q_OBJECT
 private slots:
  void sigtermOnTheStartupFailureScreenExitsWithZero() {
    QTemporaryDir data;
    // A file where the library's folder belongs: start-up fails at the database.
    QDir().mkpath(data.filePath("roaming/com.tessaran/Quilmera"));
    QFile blocker(data.filePath("roaming/com.tessaran/Quilmera/db"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", data.filePath("roaming"));
    env.insert("LOCALAPPDATA", data.filePath("local"));
    env.insert("XDG_RUNTIME_DIR", data.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess quilmera;
    quilmera.setProcessEnvironment(env);
    quilmera.setProcessChannelMode(QProcess::MergedChannels);
    quilmera.start(QCoreApplication::applicationDirPath() + "/quilmera", {});
    QVERIFY2(quilmera.waitForStarted(), qPrintable(quilmera.errorString()));

    QByteArray output;
    QDeadlineTimer deadline(60000);
    while (!output.contains("first frame drawn") && !deadline.hasExpired() &&
           quilmera.state() == QProcess::Running) {
      quilmera.waitForReadyRead(200);
      output += quilmera.readAll();
    }
    QVERIFY2(output.contains("startup: Opening the library database failed"), output.constData());

    quilmera.terminate();
    QVERIFY(quilmera.waitForFinished(10000));
    output += quilmera.readAll();
    QCOMPARE(quilmera.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quilmera.exitCode(), 0);
    QVERIFY2(output.contains("exit requested by signal 15"), output.constData());
  }
};

QTEST_GUILESS_MAIN(ExitSignalTest)
#include "exit_signal_test.moc"
