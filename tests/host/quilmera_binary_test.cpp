#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

// Starts the real program, as a user would, against throw-away data folders.
class QuilmeraBinaryTest : public QObject {
  Q_OBJECT
 private slots:
  void startsTheAppDrawsItsFirstFrameAndExitsOnSigterm() {
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", data.filePath("roaming"));
    env.insert("LOCALAPPDATA", data.filePath("local"));
    env.insert("XDG_RUNTIME_DIR", data.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess quilmera;
    quilmera.setProcessEnvironment(env);
    quilmera.setProcessChannelMode(QProcess::MergedChannels);
    quilmera.start(QCoreApplication::applicationDirPath() + "/quilmera", {"/music/Été.mp3", ""});
    QVERIFY2(quilmera.waitForStarted(), qPrintable(quilmera.errorString()));

    QByteArray output;
    QDeadlineTimer deadline(60000);
    while (!output.contains("first frame drawn") && !deadline.hasExpired() &&
           quilmera.state() == QProcess::Running) {
      quilmera.waitForReadyRead(200);
      output += quilmera.readAll();
    }
    QVERIFY2(output.contains("qlm.host: first frame drawn, 1180 x 760"), output.constData());
    QVERIFY2(output.contains("starting the application with 2 arguments"), output.constData());

    // SIGTERM runs the orderly exit: settings written, exit code 0.
    quilmera.terminate();
    QVERIFY(quilmera.waitForFinished(10000));
    output += quilmera.readAll();
    QCOMPARE(quilmera.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quilmera.exitCode(), 0);
    QVERIFY2(output.contains("exit requested by signal 15"), output.constData());
    QVERIFY(QFileInfo::exists(data.filePath("roaming/com.tessaran/Quilmera/preferences.json")));
  }
};

QTEST_GUILESS_MAIN(QuilmeraBinaryTest)
#include "quilmera_binary_test.moc"
