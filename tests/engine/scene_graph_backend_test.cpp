/*
 * Follows the choice of renderer from the bare decision up to the real program. A run with
 * --probe-opengl prints a renderer line and then driver library lines; these become an
 * OpenGlProbe, which may be kept in a cache file and is weighed with the environment to give a
 * SceneGraphChoice. The middle tests put a small shell script in the program's place, and its run
 * count shows whether an answer came from the cache. The last two start the quilmera executable,
 * which must lie in the test's own folder.
 */
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/scene_graph_backend.h"

using qlm::OpenGlProbe;
using qlm::SceneGraphChoice;

// QTest carries column values by their meta type, and choice_data() has a column of this enum.
Q_DECLARE_METATYPE(SceneGraphChoice)

// Which renderer the player draws with: software where OpenGL is rasterised in software or
// missing, Qt's default on a real driver, and always what the user's variables say.
class SceneGraphBackendTest : public QObject {
  Q_OBJECT

  static QProcessEnvironment environment(const QStringList& variables) {
    // Starts empty, so variables of the machine that runs the tests cannot sway a result.
    QProcessEnvironment env;
    // The value is all that follows the first '=', so "A=b=c" gives "b=c" and "QT_QUICK_BACKEND="
    // inserts the variable with an empty value.
    for (const QString& v : variables) env.insert(v.section('=', 0, 0), v.section('=', 1));
    return env;
  }

  /// A stand-in for the program in `dir`: it answers the probe by running `script`, after noting
  /// each run as a line of `dir`/runs.
  static QString writeProbe(const QTemporaryDir& dir, const QByteArray& script) {
    QFile program(dir.filePath("probe"));
    if (!program.open(QIODevice::WriteOnly)) return {};
    // Any other argument list exits with 3 and leaves no mark. The run is noted before the
    // script's own part, so a crash or a hang counts as a run too.
    program.write(
        "#!/bin/sh\n[ \"$*\" = --probe-opengl ] || exit 3\necho run >> \"$(dirname \"$0\")/runs\"\n" +
        script + "\n");
    // Closed before it is run, as Linux refuses to execute a file that is still open for writing.
    program.close();
    // The shell has to read the script as well as execute it, so both permissions are needed.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return program.fileName();
  }

  static int runsOf(const QTemporaryDir& dir) {
    QFile runs(dir.filePath("runs"));
    // The file appears with the first run, so a missing one counts as 0.
    return runs.open(QIODevice::ReadOnly) ? int(runs.readAll().count('\n')) : 0;
  }

  static bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Opening with WriteOnly empties an existing file first, so a rewrite leaves nothing of the
    // old bytes. A short write gives false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

 private slots:
  void rendererNames_data() {
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("swrast") << QByteArray("swrast") << true;
    QTest::newRow("classic swrast") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("upper case") << QByteArray("LLVMPIPE") << true;
    QTest::newRow("intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    // The name of a real GPU can hold "LLVM" as well, so a match on that word alone would wrongly
    // send this card to software.
    QTest::newRow("amd") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)") << false;
    QTest::newRow("virgl") << QByteArray("virgl (Mesa)") << false;
    // An empty name is not taken for software; a missing OpenGL is told by OpenGlProbe::available
    // instead.
    QTest::newRow("empty") << QByteArray() << false;
  }
  void rendererNames() {
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(qlm::isSoftwareRasterizer(renderer), software);
  }

  void choice_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("glAvailable");
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<SceneGraphChoice>("expected");
    QTest::addColumn<bool>("probed");
    QTest::newRow("llvmpipe") << QStringList{} << true << QByteArray("llvmpipe") << SceneGraphChoice::Software
                              << true;
    QTest::newRow("real driver") << QStringList{} << true << QByteArray("Mesa Intel(R) Xe Graphics")
                                 << SceneGraphChoice::Hardware << true;
    QTest::newRow("no OpenGL") << QStringList{} << false << QByteArray() << SceneGraphChoice::Software
                               << true;
    QTest::newRow("user asks software") << QStringList{"QT_QUICK_BACKEND=software"} << true
                                        << QByteArray("Intel") << SceneGraphChoice::UserSetting << false;
    // The user's wish wins even over a renderer that would otherwise lead to software, and the
    // probe is not run at all.
    QTest::newRow("user asks OpenGL") << QStringList{"QSG_RHI_BACKEND=opengl"} << true
                                      << QByteArray("llvmpipe") << SceneGraphChoice::UserSetting << false;
    QTest::newRow("empty value is unset") << QStringList{"QT_QUICK_BACKEND="} << true
                                          << QByteArray("llvmpipe") << SceneGraphChoice::Software << true;
  }
  void choice() {
    QFETCH(QStringList, variables);
    QFETCH(bool, glAvailable);
    QFETCH(QByteArray, renderer);
    QFETCH(SceneGraphChoice, expected);
    QFETCH(bool, probed);
    // The probe is handed over as a callback so that it can be skipped; this flag shows whether it
    // was called.
    bool asked = false;
    const SceneGraphChoice choice = qlm::chooseSceneGraph(environment(variables), [&] {
      asked = true;
      return OpenGlProbe{glAvailable, renderer, {}};
    });
    QCOMPARE(choice, expected);
    QCOMPARE(asked, probed);
  }

  // The driver is asked by a run of the program apart, whose answer alone reaches the player.
  void theProbeRunsApart_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QByteArray>("renderer");
    QTest::newRow("answers") << QByteArray("printf 'llvmpipe (LLVM 15)\\n'") << true
                             << QByteArray("llvmpipe (LLVM 15)");
    QTest::newRow("no context") << QByteArray("exit 2") << false << QByteArray();
    // $$ is the shell's own process id, so the probed process itself dies of the signal and not a
    // child of it.
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << false << QByteArray();
    // exec puts sleep in the shell's place, so killing the probed process leaves no sleeping child
    // behind.
    QTest::newRow("hangs") << QByteArray("exec sleep 30") << false << QByteArray();
  }
  void theProbeRunsApart() {
    QFETCH(QByteArray, script);
    QFETCH(bool, available);
    QFETCH(QByteArray, renderer);
    QTemporaryDir dir;
    const QString program = writeProbe(dir, script);
    QElapsedTimer took;
    took.start();
    const OpenGlProbe probe = qlm::probeOpenGlApart(program, 2000);
    QCOMPARE(probe.available, available);
    QCOMPARE(probe.renderer, renderer);
    // The bound lies between the limit of 2 s and the script's 30 s sleep: waiting for the sleep
    // fails, while a slow machine still has room.
    QVERIFY(took.elapsed() < 10000);  // a hanging driver is given up on
  }

  // A driver's answer is remembered with what it depends on and serves the next starts until one
  // of these changes: the driver's files, the display, a variable of the driver or of Qt's platform.
  void aRememberedAnswerServesUntilWhatItDependsOnChanges_data() {
    // The text picks the change made between the two probes; for variables it is the name itself.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("askedAgain");
    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("an unrelated variable") << "HOME" << false;
    QTest::newRow("the driver upgraded") << "driver rewritten" << true;
    QTest::newRow("the driver removed") << "driver removed" << true;
    QTest::newRow("another display") << "DISPLAY" << true;
    QTest::newRow("a driver variable") << "LIBGL_ALWAYS_SOFTWARE" << true;
    QTest::newRow("another platform") << "QT_QPA_PLATFORM" << true;
    QTest::newRow("a damaged cache") << "cache damaged" << true;
  }
  void aRememberedAnswerServesUntilWhatItDependsOnChanges() {
    QFETCH(QString, change);
    QFETCH(bool, askedAgain);
    QTemporaryDir dir;
    const QString driver = dir.filePath("lib/fake_dri.so");
    QVERIFY(QDir().mkpath(dir.filePath("lib")) && writeFile(driver, "driver 1"));
    // printf puts the driver's path in place of %s, so the answer has the renderer on its first
    // line and one library on its second.
    const QString program =
        writeProbe(dir, "printf 'Mesa Intel(R) Xe Graphics\\n%s\\n' '" + driver.toUtf8() + "'");
    const QString cache = dir.filePath("cache/opengl-probe.json");
    QProcessEnvironment env = environment({"DISPLAY=:5", "HOME=/home/a", "QT_QPA_PLATFORM=xcb"});

    // The cache folder does not exist yet, so this call has to create it, or the row "nothing"
    // would run the program a second time.
    const OpenGlProbe first = qlm::probeOpenGlRemembered(program, cache, env, 2000);
    QCOMPARE(first.renderer, QByteArray("Mesa Intel(R) Xe Graphics"));
    QCOMPARE(first.driverFiles, QStringList{driver});
    QCOMPARE(runsOf(dir), 1);

    // The new text has 16 bytes where the old had 8, so the file differs in size even if both
    // writes get the same time stamp.
    if (change == "driver rewritten") QVERIFY(writeFile(driver, "driver 2, larger"));
    if (change == "driver removed") QVERIFY(QFile::remove(driver));
    // JSON cut off in the middle has to count as no answer, not as an error that reaches the
    // caller.
    if (change == "cache damaged") QVERIFY(writeFile(cache, "{\"key\": "));
    if (change == "DISPLAY") env.insert("DISPLAY", ":6");
    if (change == "LIBGL_ALWAYS_SOFTWARE") env.insert(change, "1");
    if (change == "QT_QPA_PLATFORM") env.insert(change, "wayland");
    if (change == "HOME") env.insert(change, "/home/b");
    const OpenGlProbe second = qlm::probeOpenGlRemembered(program, cache, env, 2000);
    // The first probe made one run. A second one means that the program was asked again, while a
    // count still at 1 means that the cache answered.
    QCOMPARE(runsOf(dir), askedAgain ? 2 : 1);
    // Whether remembered or asked anew, the answer must be the same and lead to the same choice.
    QVERIFY(second.available);
    QCOMPARE(second.renderer, first.renderer);
    QCOMPARE(qlm::chooseSceneGraph(env, [&] { return second; }), SceneGraphChoice::Hardware);
  }

  // Only a plain answer is kept: a crash, a hang or a missing context draws in software and is
  // asked again at the next start.
  void aFailedProbeFallsBackToSoftwareAndIsAskedAgain_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$");
    QTest::newRow("hangs") << QByteArray("exec sleep 30");
    QTest::newRow("no context") << QByteArray("exit 2");
    // This answer is valid, but it names no library whose change could later make it stale, so it
    // is not kept either.
    QTest::newRow("no driver files") << QByteArray("printf 'llvmpipe\\n'");
  }
  void aFailedProbeFallsBackToSoftwareAndIsAskedAgain() {
    QFETCH(QByteArray, script);
    QTemporaryDir dir;
    const QString program = writeProbe(dir, script);
    const QString cache = dir.filePath("cache/opengl-probe.json");
    const QProcessEnvironment env = environment({"DISPLAY=:5"});
    for (int start = 1; start <= 2; ++start) {
      // The short limit keeps the row "hangs" to about a second over both rounds.
      const OpenGlProbe probe = qlm::probeOpenGlRemembered(program, cache, env, 500);
      QCOMPARE(qlm::chooseSceneGraph(env, [&] { return probe; }), SceneGraphChoice::Software);
      // One run after the first round and two after the second: no round was served from a cache.
      QCOMPARE(runsOf(dir), start);
    }
    QVERIFY(!QFile::exists(cache));
  }

  // The player answers the probe itself: a renderer and 0, or 2 without OpenGL; it opens no window
  // and leaves a running player alone.
  void theProgramAnswersTheProbe() {
    QProcess quilmera;
    quilmera.start(QCoreApplication::applicationDirPath() + "/quilmera", {"--probe-opengl"});
    QVERIFY(quilmera.waitForFinished(30000));
    QCOMPARE(quilmera.exitStatus(), QProcess::NormalExit);
    const QByteArray answer = quilmera.readAllStandardOutput();
    // Exit code 0 needs some output and 2 needs none; any other code fails.
    QVERIFY2(quilmera.exitCode() == 0 ? !answer.isEmpty() : quilmera.exitCode() == 2 && answer.isEmpty(),
             answer.constData());
    // After the renderer, the libraries that the driver loaded, by which its answer is remembered.
    const QList<QByteArray> lines = answer.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
      QVERIFY2(lines[i].contains(".so") && QFileInfo(QString::fromUtf8(lines[i])).isFile(),
               lines[i].constData());
  }

  // The real program, left to choose, names its choice and draws (offscreen here, where OpenGL is
  // missing or rasterised in software unless the machine has a GPU).
  void theProgramChoosesBeforeItsFirstFrame() {
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Either variable would count as the user's setting and take the choice away from the program.
    env.remove("QT_QUICK_BACKEND");
    env.remove("QSG_RHI_BACKEND");
    // These folders lead into the temporary one, so an answer cached by an earlier run is not
    // found there.
    env.insert("APPDATA", data.filePath("roaming"));
    env.insert("LOCALAPPDATA", data.filePath("local"));
    env.insert("XDG_RUNTIME_DIR", data.path());
    env.insert("XDG_CACHE_HOME", data.filePath("cache"));
    // The texts searched for below are log messages, so the info level is switched on for both
    // categories.
    env.insert("QT_LOGGING_RULES", "qlm.host.info=true;qlm.engine.info=true");
    QProcess quilmera;
    quilmera.setProcessEnvironment(env);
    // With both channels merged, readAll() returns the log whether it goes to standard output or
    // to standard error.
    quilmera.setProcessChannelMode(QProcess::MergedChannels);
    quilmera.start(QCoreApplication::applicationDirPath() + "/quilmera", {});
    QVERIFY2(quilmera.waitForStarted(), qPrintable(quilmera.errorString()));
    QByteArray output;
    QDeadlineTimer deadline(60000);
    // Ends with the expected text, after 60 s, or when the program exits early. The wait of 200 ms
    // inside lets all three be looked at again while no output comes.
    while (!output.contains("first frame drawn") && !deadline.hasExpired() &&
           quilmera.state() == QProcess::Running) {
      quilmera.waitForReadyRead(200);
      output += quilmera.readAll();
    }
    // The program is stopped before the checks, as a failing QVERIFY2 leaves the function at once.
    quilmera.terminate();
    quilmera.waitForFinished(10000);
    QVERIFY2(output.contains("first frame drawn"), output.constData());
    const int at = output.indexOf("renderer: ");
    QVERIFY2(at >= 0, output.constData());
    const QByteArray line = output.mid(at, output.indexOf('\n', at) - at);
    // Either choice is right, depending on the machine; what must not happen is OpenGL on a
    // renderer that isSoftwareRasterizer() knows as software.
    if (line.startsWith("renderer: OpenGL on"))
      QVERIFY2(!qlm::isSoftwareRasterizer(line), line.constData());
    else
      QVERIFY2(line.startsWith("renderer: software"), line.constData());
  }
};

// No GUI application is needed here, as drawing and OpenGL are left to child processes.
QTEST_GUILESS_MAIN(SceneGraphBackendTest)
#include "scene_graph_backend_test.moc"
